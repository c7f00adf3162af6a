// SPDX-License-Identifier: GPL-3.0-or-later
// Where a sound's bare name is looked for: the first folder that has it wins,
// and the disk is asked again at every call.
#include "signals/soundplayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSoundSearch : public QObject
{
    Q_OBJECT
private slots:
    void locate_data();
    void locate();
    void noticesFilesComingAndGoing();
    void searchOrder();
};

namespace {

// Three folders "a", "b", "c" searched in that order.
struct Folders
{
    QTemporaryDir root;
    QStringList dirs;

    Folders()
    {
        for (const char *name : {"a", "b", "c"}) {
            QDir(root.path()).mkpath(QString::fromLatin1(name) + QStringLiteral("/sub"));
            dirs << root.filePath(QString::fromLatin1(name));
        }
    }
    QString path(const QString &relative) const { return root.filePath(relative); }
    void put(const QString &relative) const
    {
        QFile file(path(relative));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
};

} // namespace

void TestSoundSearch::locate_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found"); // relative to the root, or empty

    QTest::newRow("only in the last") << QStringList{"c/beep.wav"} << "beep.wav" << "c/beep.wav";
    QTest::newRow("earlier folder wins") << QStringList{"b/beep.wav", "c/beep.wav"} << "beep.wav"
                                         << "b/beep.wav";
    QTest::newRow("first folder wins") << QStringList{"a/beep.wav", "b/beep.wav", "c/beep.wav"}
                                       << "beep.wav" << "a/beep.wav";
    QTest::newRow("nowhere") << QStringList{"b/other.wav"} << "beep.wav" << "";
    QTest::newRow("a folder is no sound") << QStringList{"c/sub/x.wav"} << "sub" << "";
    QTest::newRow("relative path") << QStringList{"b/sub/beep.wav", "c/sub/beep.wav"} << "sub/beep.wav"
                                   << "b/sub/beep.wav";
    QTest::newRow("empty name") << QStringList{"a/beep.wav"} << "" << "";
}

void TestSoundSearch::locate()
{
    QFETCH(QStringList, files);
    QFETCH(QString, name);
    QFETCH(QString, found);

    Folders folders;
    for (const QString &file : files)
        folders.put(file);

    const QString expected = found.isEmpty() ? QString() : folders.path(found);
    QCOMPARE(SoundPlayer::locate(name, folders.dirs), expected);
}

void TestSoundSearch::noticesFilesComingAndGoing()
{
    Folders folders;
    folders.put(QStringLiteral("c/beep.wav"));
    QCOMPARE(SoundPlayer::locate(QStringLiteral("beep.wav"), folders.dirs), folders.path("c/beep.wav"));

    folders.put(QStringLiteral("a/beep.wav"));
    QCOMPARE(SoundPlayer::locate(QStringLiteral("beep.wav"), folders.dirs), folders.path("a/beep.wav"));

    QVERIFY(QFile::remove(folders.path("a/beep.wav")));
    QVERIFY(QFile::remove(folders.path("c/beep.wav")));
    QCOMPARE(SoundPlayer::locate(QStringLiteral("beep.wav"), folders.dirs), QString());

    // An absolute name is taken as it is, never looked for in the folders.
    folders.put(QStringLiteral("b/beep.wav"));
    const QString absolute = folders.path("b/beep.wav");
    QCOMPARE(SoundPlayer::locate(absolute, {folders.path("a")}), absolute);
    QCOMPARE(SoundPlayer::locate(folders.path("a/beep.wav"), folders.dirs), QString());
}

void TestSoundSearch::searchOrder()
{
    Folders folders;
    const QString before = QDir::currentPath();
    for (const QString &dir : folders.dirs) {
        QVERIFY(QDir::setCurrent(dir));
        const QStringList dirs = SoundPlayer::searchDirs();
        // The current directory as it is at the call comes first, the
        // program's own folder last, the installed sounds in between.
        QCOMPARE(dirs.size(), 3);
        QCOMPARE(QDir(dirs.first()).canonicalPath(), QDir(dir).canonicalPath());
        QVERIFY(QDir::isAbsolutePath(dirs.at(1)));
        QVERIFY(dirs.at(1).endsWith(QStringLiteral("/tarvelon/sounds")));
        QCOMPARE(dirs.last(), QCoreApplication::applicationDirPath());
    }
    QDir::setCurrent(before);
}

QTEST_GUILESS_MAIN(TestSoundSearch)
#include "tst_soundsearch.moc"
