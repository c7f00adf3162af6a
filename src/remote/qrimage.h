// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>

// A QR code of `text` (error correction M), as a black-on-white image of
// `module` pixels a module with the four-module quiet zone around it; a null
// image when the text does not fit in a QR code.
QImage qrImage(const QByteArray &text, int module);
