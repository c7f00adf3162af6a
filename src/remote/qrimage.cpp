// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/qrimage.h"

#include <qrencode.h>

#include <memory>

namespace {

// Encodes text with libqrencode and paints the resulting grid, pixel row by pixel row, onto a
// white greyscale image.
constexpr int QuietZone = 4;

} // namespace

QImage qrImage(const QByteArray &text, int module)
{
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(text.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code || module < 1)
        return {};
    // A code 21 modules wide at 4 pixels a module gives (21 + 8) * 4 = 116 pixels.
    const int side = (code->width + 2 * QuietZone) * module;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(0xff);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // Only the lowest bit of libqrencode's byte tells dark from light.
            if ((code->data[y * code->width + x] & 1) == 0)
                continue;
            for (int dy = 0; dy < module; ++dy) {
                uchar *line = image.scanLine((y + QuietZone) * module + dy);
                std::fill_n(line + (x + QuietZone) * module, module, uchar(0));
            }
        }
    }
    return image;
}
