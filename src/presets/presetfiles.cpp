// SPDX-License-Identifier: GPL-3.0-or-later
#include "presets/presetfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

// Finds, reads and saves presets as .json files in a user folder and a list of shipped folders.
// PresetFolders::standard settles those folders, and listPresets and loadPreset search the user's
// before the shipped ones. Each read ends in readFile, which hands the text to parsePreset or
// returns its own PresetError. Listing and saving both go through isPresetName, so a saved preset
// can be found again by its name.
const QString Suffix = QStringLiteral(".json");
// A club's preset is a few lines; anything much larger is not one.
constexpr qint64 LargestPreset = 64 * 1024;

QList<PresetEntry> presetsIn(const QString &folder, bool shipped)
{
    QList<PresetEntry> found;
    // QDir takes an empty path as the current directory, so without this test the working
    // directory's .json files would be listed as presets.
    if (folder.isEmpty())
        return found;
    const QFileInfoList files = QDir(folder).entryInfoList(
        { QStringLiteral("*.json") }, QDir::Files | QDir::Readable, QDir::Name);
    for (const QFileInfo &file : files) {
        // A file such as "a.b.json" or "my club.json" is passed over, since its base name has a
        // dot or a space.
        if (isPresetName(file.completeBaseName()))
            found.append({ file.completeBaseName(), file.filePath(), shipped });
    }
    return found;
}

PresetRead readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return PresetError { path, 0, 0,
            QStringLiteral("cannot be read: %1").arg(file.errorString()) };
    // The size is looked at before readAll, so a huge file is not loaded into memory first.
    if (file.size() > LargestPreset)
        return PresetError { path, 0, 0, QStringLiteral("is too large for a preset") };
    return parsePreset(file.readAll(), path);
}

} // namespace

// With no config location the user folder stays empty; listing then skips it and savePreset
// reports an error.
PresetFolders PresetFolders::standard()
{
    PresetFolders folders;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (!config.isEmpty())
        folders.user = QDir(config).filePath(QStringLiteral("tarvelon/presets"));
    // Run from a build tree, the shipped presets lie beside the program.
    if (QCoreApplication::instance())
        folders.shipped
            << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("presets"));
    // Added last, so a preset beside the program hides an installed one of the same name.
    folders.shipped << QStringLiteral(TARVELON_PRESET_DIR);
    return folders;
}

QList<PresetEntry> listPresets(const PresetFolders &folders)
{
    QList<PresetEntry> all = presetsIn(folders.user, false);
    QStringList names;
    for (const PresetEntry &entry : std::as_const(all))
        names << entry.name;
    for (const QString &folder : folders.shipped) {
        for (const PresetEntry &entry : presetsIn(folder, true)) {
            // Names grows along the way, so an earlier shipped folder also wins over a later one.
            if (!names.contains(entry.name)) {
                names << entry.name;
                all.append(entry);
            }
        }
    }
    return all;
}

PresetRead loadPreset(const QString &nameOrFile, const PresetFolders &folders)
{
    // "club.json" is therefore a file relative to the current directory, while "club" is looked up
    // in the folders.
    if (nameOrFile.contains(u'/') || nameOrFile.endsWith(Suffix))
        return readFile(nameOrFile);
    for (const PresetEntry &entry : listPresets(folders)) {
        if (entry.name == nameOrFile)
            return readFile(entry.path);
    }
    QStringList names;
    for (const PresetEntry &entry : listPresets(folders))
        names << entry.name;
    return PresetError { nameOrFile, 0, 0,
        QStringLiteral("no such preset; there are %1")
            .arg(names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", "))) };
}

bool isPresetName(const QString &name)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    return allowed.match(name).hasMatch();
}

QString savePreset(const QString &name, const Preset &preset, const PresetFolders &folders)
{
    if (!isPresetName(name))
        return QStringLiteral("a preset's name has letters, digits, - and _ only");
    if (folders.user.isEmpty() || !QDir().mkpath(folders.user))
        return QStringLiteral("the folder for presets cannot be made");
    // QSaveFile writes to a temporary file and replaces the target only in commit, so a failed
    // save leaves an existing preset as it was.
    QSaveFile file(QDir(folders.user).filePath(name + Suffix));
    if (!file.open(QIODevice::WriteOnly) || file.write(writePreset(preset)) < 0 || !file.commit())
        return QStringLiteral("cannot be written: %1").arg(file.errorString());
    return {};
}
