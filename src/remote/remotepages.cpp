// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/remotepages.h"

#include <array>

namespace RemotePages {
namespace {

using namespace Qt::StringLiterals;

// Maps the paths a browser may ask for to files in the program's resources and their content
// types, and lists the headers that go with them. RemoteServer looks a request up with find() and
// reads the resource itself; several paths may share one resource, as the audience's pages do.
constexpr auto Html = "text/html; charset=utf-8"_L1;
constexpr auto Script = "text/javascript; charset=utf-8"_L1;
constexpr auto Style = "text/css; charset=utf-8"_L1;

const std::array Files{
    File{"/"_L1, ":/remote/operator.html"_L1, Html},
    File{"/view"_L1, ":/remote/view.html"_L1, Html},
    // A screen for one side of a match: the same page, drawing that side alone.
    File{"/view/left"_L1, ":/remote/view.html"_L1, Html},
    File{"/view/right"_L1, ":/remote/view.html"_L1, Html},
    File{"/remote.css"_L1, ":/remote/remote.css"_L1, Style},
    File{"/board.js"_L1, ":/remote/board.js"_L1, Script},
    File{"/operator.js"_L1, ":/remote/operator.js"_L1, Script},
    File{"/view.js"_L1, ":/remote/view.js"_L1, Script},
};

} // namespace

// The pointer leads into the constant table, so it stays valid for the whole run. The match is on
// whole paths and case-sensitive: "/view/" and "/View" are not found.
const File *find(QByteArrayView path, QByteArrayView query)
{
    if (!query.isEmpty())
        return nullptr;
    for (const File &file : Files) {
        if (path == QByteArrayView(file.path.data(), file.path.size()))
            return &file;
    }
    return nullptr;
}

// default-src 'none' blocks each kind of content that has no rule of its own, such as fonts, so a
// page that starts to use one needs a directive here as well as a row in the table.
QList<QPair<QByteArray, QByteArray>> securityHeaders()
{
    return {
        {"Content-Security-Policy",
         "default-src 'none'; script-src 'self'; style-src 'self'; img-src 'self'; connect-src 'self'; "
         "base-uri 'none'; form-action 'none'; frame-ancestors 'none'"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-store"},
        {"X-Content-Type-Options", "nosniff"},
        {"X-Frame-Options", "DENY"},
    };
}

} // namespace RemotePages
