// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "presets/preset.h"

#include <QList>
#include <QString>
#include <QStringList>

// Where presets are kept: the ones shipped with the program, and the user's
// own in the XDG config folder ($XDG_CONFIG_HOME/tarvelon/presets, by default
// ~/.config/tarvelon/presets). A preset is named by its file's name without
// ".json"; the user's hides a shipped one of the same name.
struct PresetFolders {
    QString user;
    QStringList shipped; // looked through in order

    // The folders of this installation (or of a build tree, beside the program).
    static PresetFolders standard();
};

struct PresetEntry {
    QString name;
    QString path;
    bool shipped = false;
};

// Every preset there is, the user's first, each group by name.
QList<PresetEntry> listPresets(const PresetFolders &folders);

// A preset by name (the user's, else a shipped one) or, for a text with a "/"
// or ending in ".json", by its file.
PresetRead loadPreset(const QString &nameOrFile, const PresetFolders &folders);

// Whether a name may name a preset: letters, digits, "-" and "_".
bool isPresetName(const QString &name);

// Saves a preset under the user's folder; the error's words, or nothing.
QString savePreset(const QString &name, const Preset &preset, const PresetFolders &folders);
