// SPDX-FileCopyrightText: 2026 Zandrel developers
//
// SPDX-License-Identifier: GPL-3.0-or-later

// A picture name is taken from the first folder of the search that holds it (working folder, installed data
// folder, program folder); a file that is there but cannot be used is reported, not passed over, and the one line
// on standard error names every folder looked in and the reason.
#include "support/GifBytes.h"
#include "support/StderrCapture.h"
#include "runtime/Files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <sys/fsuid.h>
#include <unistd.h>

namespace {

// What a folder holds under the name asked for: nothing, a picture of a given width, text, a picture that its
// reader may not open, a link to a file that is gone, a link to itself, or a picture in a folder its reader may not
// search.
enum class Content { None, Picture, Text, Locked, BrokenLink, LinkLoop, Unsearchable };

void put(const QString &path, Content content, int width)
{
    QFile file(path);
    switch (content) {
    case Content::None:
        return;
    case Content::Text:
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("no picture here\n");
        return;
    case Content::BrokenLink: // to a file in a folder that was never made, inside the test's own folder
        QVERIFY(QFile::link(QFileInfo(path).absoluteDir().filePath(QStringLiteral("missing/ship.gif")), path));
        return;
    case Content::LinkLoop:
        QVERIFY(QFile::link(path, path));
        return;
    case Content::Picture:
    case Content::Locked:
    case Content::Unsearchable:
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(gifbytes::solidGif({width, 2}, {{width, 2}}));
        file.close();
        break;
    }
    if (content == Content::Locked)
        QVERIFY(QFile::setPermissions(path, QFile::Permissions()));
    if (content == Content::Unsearchable)
        QVERIFY(QFile::setPermissions(QFileInfo(path).path(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
}

// As root, the file is read with the rights of an ordinary user, so a file without rights stays closed.
class OrdinaryRights
{
public:
    OrdinaryRights() : m_drop(geteuid() == 0)
    {
        if (m_drop) {
            setfsgid(65534);
            setfsuid(65534);
        }
    }
    ~OrdinaryRights()
    {
        if (m_drop) {
            setfsuid(0);
            setfsgid(0);
        }
    }

private:
    bool m_drop;
};

} // namespace

Q_DECLARE_METATYPE(Content)

class TestPictureFolders : public QObject
{
    Q_OBJECT
private slots:
    void load_data()
    {
        QTest::addColumn<Content>("working");
        QTest::addColumn<Content>("data");
        QTest::addColumn<Content>("program");
        QTest::addColumn<int>("width"); // of the picture loaded, 0 for none
        QTest::addColumn<QString>("reason"); // the line on standard error after the name, folders as {W}, {D}, {P}

        using C = Content;
        QTest::newRow("the working folder first") << C::Picture << C::Picture << C::Picture << 1 << QString();
        QTest::newRow("then the installed data folder") << C::None << C::Picture << C::Picture << 2 << QString();
        QTest::newRow("then the program's folder") << C::None << C::None << C::Picture << 3 << QString();
        QTest::newRow("missing everywhere") << C::None << C::None << C::None << 0
                                            << "no such file (looked in {W}, {D}, {P})";
        QTest::newRow("unreadable, not passed over") << C::Locked << C::Picture << C::None << 0
                                                     << "permission denied in {W} (looked in {W})";
        QTest::newRow("not a picture, not passed over") << C::None << C::Text << C::Picture << 0
                                                        << "not a GIF picture in {D} (looked in {W}, {D})";
        QTest::newRow("broken link, not passed over") << C::BrokenLink << C::Picture << C::None << 0
                                                      << "broken link to {W}/missing/ship.gif in {W} (looked in {W})";
        QTest::newRow("link loop, not passed over") << C::None << C::LinkLoop << C::Picture << 0
                                                    << "too many levels of symbolic links in {D} (looked in {W}, {D})";
        QTest::newRow("folder not searchable, not passed over")
            << C::Unsearchable << C::Picture << C::None << 0 << "permission denied in {W} (looked in {W})";
    }

    void load()
    {
        QFETCH(Content, working);
        QFETCH(Content, data);
        QFETCH(Content, program);
        QFETCH(int, width);
        QFETCH(QString, reason);

        QTemporaryDir root;
        QVERIFY(root.isValid());
        const auto open = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(root.path(), open));
        QStringList folders;
        const std::pair<const char *, Content> layout[] = {{"W", working}, {"D", data}, {"P", program}};
        for (const auto &[name, content] : layout) {
            const QString folder = root.filePath(QString::fromLatin1(name));
            QVERIFY(QDir().mkpath(folder));
            put(QDir(folder).filePath(QStringLiteral("ship.gif")), content, int(folders.size()) + 1);
            folders.append(folder);
        }

        runtime::FilePictureLoader loader(folders);
        runtime::Picture picture;
        StderrCapture capture;
        {
            OrdinaryRights rights;
            picture = loader.load(QStringLiteral("ship.gif"));
        }
        const QStringList lines = capture.lines();
        for (const QString &folder : folders) // so that the temporary folder can go
            QFile::setPermissions(folder, open);

        QCOMPARE(picture.isNull() ? 0 : picture.image().width(), width);
        if (reason.isEmpty()) {
            QVERIFY2(lines.isEmpty(), qPrintable(lines.join(u'\n')));
        } else {
            for (const char *name : {"W", "D", "P"})
                reason.replace(QStringLiteral("{%1}").arg(QLatin1String(name)), root.filePath(QString::fromLatin1(name)));
            QCOMPARE(lines, QStringList{QStringLiteral("zandrel: cannot load picture ship.gif: ") + reason});
        }
    }

    // A working folder deleted under the game has no path left; the line still names the folder it was.
    void deletedWorkingFolderNamed()
    {
        QTemporaryDir root;
        const QString gone = root.filePath(QStringLiteral("gone"));
        QVERIFY(QDir().mkpath(gone));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(gone));
        QVERIFY(QDir().rmdir(gone));
        QStringList lines;
        {
            StderrCapture capture;
            runtime::FilePictureLoader loader;
            QVERIFY(loader.load(QStringLiteral("ship.gif")).isNull());
            lines = capture.lines();
        }
        QVERIFY(QDir::setCurrent(previous));
        QCOMPARE(lines, QStringList{QStringLiteral("zandrel: cannot load picture ship.gif: no such file (looked in %1 "
                                                   "(deleted))").arg(gone)});
    }

    // The installed data folder is found from the program's folder, wherever the installation was moved; a folder
    // that names an earlier one again is searched once. The folders lie in a folder of the test's own, where none
    // of them exists: the order comes from their names alone, whatever the machine holds.
    void searchOrder_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("dataFromProgram");
        QTest::addColumn<QStringList>("expected");

        QTest::newRow("installed") << "usr/games" << "../share/games/zandrel"
                                   << QStringList{".", "usr/share/games/zandrel", "usr/games"};
        QTest::newRow("moved") << "opt/zandrel/bin" << "../share/zandrel"
                               << QStringList{".", "opt/zandrel/share/zandrel", "opt/zandrel/bin"};
        QTest::newRow("beside the program") << "srv/game" << "." << QStringList{".", "srv/game"};
    }

    void searchOrder()
    {
        QFETCH(QString, program);
        QFETCH(QString, dataFromProgram);
        QFETCH(QStringList, expected);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        for (QString &folder : expected)
            folder = folder == u"." ? folder : root.filePath(folder);
        QCOMPARE(runtime::FilePictureLoader::searchOrder(root.filePath(program), dataFromProgram), expected);
    }

    void searchOrderStartedInDataFolder()
    {
        QTemporaryDir root;
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("share/games/zandrel"))));
        QVERIFY(QDir().mkpath(root.filePath(QStringLiteral("games"))));
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(root.filePath(QStringLiteral("share/games/zandrel"))));
        const QStringList folders
            = runtime::FilePictureLoader::searchOrder(root.filePath(QStringLiteral("games")), "../share/games/zandrel");
        QDir::setCurrent(previous);
        QCOMPARE(folders, (QStringList{".", root.filePath(QStringLiteral("games"))}));
    }
};

QTEST_MAIN(TestPictureFolders)
#include "tst_picture_folders.moc"
