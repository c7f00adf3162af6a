// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>

#include <chrono>
#include <optional>

// How long a WAV file plays, from its header: the data's size over the
// bytes a second. nullopt when the file cannot be read as a WAV file.
std::optional<std::chrono::milliseconds> wavLength(const QByteArray &path);
