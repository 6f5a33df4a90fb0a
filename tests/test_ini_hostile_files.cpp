// The INI layer against what a user's folder may hold in place of a settings file:
// FIFOs, devices, folders, links of every kind, huge, unreadable and binary files.
// Reading never blocks and reads such a file as missing; writing refuses whatever is
// not a regular file it can read, and leaves it as it was; links to files are written
// through. Also the removal of temporary files that interrupted saves left behind.
#include <QtTest>

#include <grp.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utime.h>

#include <ctime>
#include <functional>

#include "platform/Error.h"
#include "settings/IniFile.h"
#include "settings/SafeFile.h"
#include "support/TestFiles.h"

namespace {

const uid_t kNobody = 65534;

QByteArray local(const QString& path) { return QFile::encodeName(path); }

// What is at the path, without following a link: "file <bytes>", "link -> <target>",
// "fifo", "char device", "directory", "file of N bytes" for large files, or "nothing".
QString describe(const QString& path) {
  struct stat status {};
  if (::lstat(local(path).constData(), &status) != 0) return QStringLiteral("nothing");
  if (S_ISLNK(status.st_mode)) return QStringLiteral("link -> ") + QFile::symLinkTarget(path).section(u'/', -1);
  if (S_ISFIFO(status.st_mode)) return QStringLiteral("fifo");
  if (S_ISCHR(status.st_mode)) return QStringLiteral("char device");
  if (S_ISDIR(status.st_mode)) return QStringLiteral("directory");
  if (status.st_size > 4096) return QStringLiteral("file of %1 bytes").arg(status.st_size);
  return QStringLiteral("file ") + QString::fromLatin1(fileBytes(path).toPercentEncoding());
}

// Runs `job` in a child process as the user nobody; its result as the exit code.
bool asNobody(const std::function<bool()>& job) {
  const pid_t child = ::fork();
  if (child == 0) {
    const bool dropped = ::setgroups(0, nullptr) == 0 && ::setresgid(kNobody, kNobody, kNobody) == 0 &&
                         ::setresuid(kNobody, kNobody, kNobody) == 0;
    ::_exit(dropped && job() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

class IniHostileFilesTest : public QObject {
  Q_OBJECT

  QTemporaryDir dir_;
  QString at(const QString& name) const { return dir_.filePath(name); }

 private Q_SLOTS:
  void init() {
    QVERIFY(dir_.isValid());
    for (const QString& name :
         QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
      const QString path = at(name);
      if (QFileInfo(path).isDir() && !QFileInfo(path).isSymLink()) {
        QDir(path).removeRecursively();
      } else {
        QFile::remove(path);
      }
    }
  }

  // settings.ini is the path the program uses; the setup names what is there. The
  // read asks for "k" of "[s]" with the default "d"; the write sets "k" to "new".
  void hostileFiles_data() {
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("read");         // what ReadString gives
    QTest::addColumn<bool>("written");         // whether the write succeeds
    QTest::addColumn<QString>("pathAfter");    // describe() of settings.ini afterwards
    QTest::addColumn<QString>("targetAfter");  // describe() of the link's target, if any

    const QString old = QStringLiteral("file %5Bs%5D%0D%0Ak%3Dold%0D%0A");
    const QString updated = QStringLiteral("file %5Bs%5D%0D%0Ak%3Dnew%0D%0A");
    QTest::newRow("fifo") << "fifo"
                          << "d" << false << "fifo"
                          << "";
    QTest::newRow("link to a fifo") << "link to fifo"
                                    << "d" << false << "link -> target"
                                    << "fifo";
    QTest::newRow("char device") << "device"
                                 << "d" << false << "char device"
                                 << "";
    QTest::newRow("link to a char device") << "link to device"
                                           << "d" << false << "link -> target"
                                           << "char device";
    QTest::newRow("directory") << "directory"
                               << "d" << false << "directory"
                               << "";
    QTest::newRow("link to a directory") << "link to directory"
                                         << "d" << false << "link -> target"
                                         << "directory";
    QTest::newRow("link in a loop") << "loop"
                                    << "d" << false << "link -> loop.ini"
                                    << "";
    QTest::newRow("dangling link: the target is created") << "dangling link"
                                                          << "d" << true << "link -> target" << updated;
    QTest::newRow("link to a file: written through") << "link to file"
                                                     << "old" << true << "link -> target" << updated;
    QTest::newRow("chain of links to a file") << "chain"
                                              << "old" << true << "link -> middle" << updated;
    QTest::newRow("one byte over the size limit")
        << "over the limit"
        << "d" << false << QStringLiteral("file of %1 bytes").arg(safefile::kMaxBytes + 1) << "";
    QTest::newRow("200 MB") << "200 MB"
                            << "d" << false << QStringLiteral("file of %1 bytes").arg(200 << 20) << "";
    QTest::newRow("at the size limit: read and rewritten")
        << "at the limit"
        << "old" << true << QStringLiteral("file of %1 bytes").arg(safefile::kMaxBytes) << "";
    QTest::newRow("binary garbage is kept")
        << "garbage"
        << "d" << true << "file %00%01%FF%FE%0D%98%00%5B%0D%0A%5Bs%5D%0D%0Ak%3Dnew%0D%0A"
        << "";
    QTest::newRow("a write-only file another user cannot read") << "unreadable"
                                                                << "d" << false << ""
                                                                << "";
  }
  void hostileFiles() {
    QFETCH(QString, setup);
    QFETCH(QString, read);
    QFETCH(bool, written);
    QFETCH(QString, pathAfter);
    QFETCH(QString, targetAfter);
    const QString path = at(QStringLiteral("settings.ini"));
    const QString target = at(QStringLiteral("target"));
    const QByteArray oldContent = "[s]\r\nk=old\r\n";
    if (setup == QStringLiteral("fifo")) QVERIFY(::mkfifo(local(path).constData(), 0666) == 0);
    if (setup == QStringLiteral("link to fifo")) QVERIFY(::mkfifo(local(target).constData(), 0666) == 0);
    if (setup == QStringLiteral("device") || setup == QStringLiteral("link to device")) {
      // The same device as the system's /dev/zero, made here: the real one is never touched.
      const QString node = setup == QStringLiteral("device") ? path : target;
      QVERIFY(::mknod(local(node).constData(), S_IFCHR | 0666, makedev(1, 5)) == 0);
    }
    if (setup == QStringLiteral("directory")) QVERIFY(QDir().mkpath(path));
    if (setup == QStringLiteral("link to directory")) QVERIFY(QDir().mkpath(target));
    if (setup == QStringLiteral("link to file") || setup == QStringLiteral("chain")) putFile(target, oldContent);
    if (setup.startsWith(QStringLiteral("link to")) || setup == QStringLiteral("dangling link"))
      QVERIFY(QFile::link(QStringLiteral("target"), path));
    if (setup == QStringLiteral("chain"))
      QVERIFY(QFile::link(QStringLiteral("target"), at(QStringLiteral("middle"))) &&
              QFile::link(QStringLiteral("middle"), path));
    if (setup == QStringLiteral("loop"))
      QVERIFY(QFile::link(QStringLiteral("loop.ini"), path) &&
              QFile::link(QStringLiteral("settings.ini"), at(QStringLiteral("loop.ini"))));
    if (setup == QStringLiteral("over the limit") || setup == QStringLiteral("200 MB") ||
        setup == QStringLiteral("at the limit")) {
      putFile(path, oldContent);
      const qint64 size = setup == QStringLiteral("200 MB")
                              ? 200 << 20
                              : safefile::kMaxBytes + (setup == QStringLiteral("over the limit") ? 1 : 0);
      QVERIFY(::truncate(local(path).constData(), size) == 0);  // sparse: the rest reads as zero bytes
    }
    if (setup == QStringLiteral("garbage")) putFile(path, QByteArray("\x00\x01\xFF\xFE\r\x98\x00[", 8));
    if (setup == QStringLiteral("unreadable")) {
      putFile(path, oldContent);
      QVERIFY(::chmod(local(dir_.path()).constData(), 0777) == 0);
      QVERIFY(::chmod(local(path).constData(), 0222) == 0);
      // As nobody: the read gives the default, the write is refused and changes nothing.
      QVERIFY(asNobody([&] {
        if (TIniFile(path).ReadString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d")) !=
            QStringLiteral("d"))
          return false;
        try {
          TIniFile(path).WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("new"));
          return false;
        } catch (const KveloraError& error) {
          return error.text() == QStringLiteral("Unable to write to ") + path;
        }
      }));
      QCOMPARE(fileBytes(path), oldContent);
      return;
    }

    QCOMPARE(TIniFile(path).ReadString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("d")), read);
    try {
      TIniFile(path).WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("new"));
      QVERIFY2(written, "the write was not refused");
    } catch (const KveloraError& error) {
      QVERIFY2(!written, "the write was refused");
      QCOMPARE(error.text(), QStringLiteral("Unable to write to ") + path);
    }
    QCOMPARE(describe(path), pathAfter);
    if (!targetAfter.isEmpty()) QCOMPARE(describe(target), targetAfter);
    if (setup == QStringLiteral("at the limit")) {
      // The new value replaced the old one and the zero bytes after it are kept.
      QVERIFY(fileBytes(path).startsWith("[s]\r\nk=new\r\n"));
    }
    // No temporary file is left beside the file or its target.
    QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral(".*.tmp")}, QDir::AllEntries | QDir::Hidden), QStringList());
  }

  // A save that would make the file larger than the limit is refused, so the program
  // never writes a file it would not read again.
  void aWriteBeyondTheLimitIsRefused() {
    const QString path = at(QStringLiteral("settings.ini"));
    putFile(path, "[s]\r\nk=old\r\n");
    QVERIFY_THROWS_EXCEPTION(KveloraError, TIniFile(path).WriteString(QStringLiteral("s"), QStringLiteral("k"),
                                                                      QString(int(safefile::kMaxBytes), u'x')));
    QCOMPARE(fileBytes(path), QByteArray("[s]\r\nk=old\r\n"));
  }

  // Only our own stale temporaries go: regular files named ".<name>.<base 36>.tmp", of
  // our user, older than a minute. A younger one may be another copy's save in progress.
  void staleTemporariesAreRemovedAtTheNextSave() {
    const QString path = at(QStringLiteral("settings.ini"));
    const QStringList ours = {QStringLiteral(".settings.ini.3k9zq1x0a.tmp"), QStringLiteral(".settings.ini.0.tmp")};
    const QStringList others = {QStringLiteral(".settings.ini.3K9Z.tmp"),
                                QStringLiteral(".settings.ini..tmp"),
                                QStringLiteral(".settings.ini.abc.tmp.bak"),
                                QStringLiteral("settings.ini.abc.tmp"),
                                QStringLiteral(".sett2.ini.abc.tmp"),
                                QStringLiteral(".settings.ini.a-b.tmp"),
                                QStringLiteral(".settings.ini.12345678901234.tmp")};
    for (const QString& name : ours + others) putFile(at(name), "x");
    QVERIFY(QDir().mkpath(at(QStringLiteral(".settings.ini.dir.tmp"))));
    QVERIFY(QFile::link(QStringLiteral("settings.ini"), at(QStringLiteral(".settings.ini.lnk.tmp"))));
    putFile(at(QStringLiteral(".settings.ini.young.tmp")), "x");
    putFile(at(QStringLiteral(".settings.ini.nobody.tmp")), "x");
    QVERIFY(::chown(local(at(QStringLiteral(".settings.ini.nobody.tmp"))).constData(), kNobody, kNobody) == 0);
    const QStringList old =
        ours + others +
        QStringList{QStringLiteral(".settings.ini.dir.tmp"), QStringLiteral(".settings.ini.nobody.tmp")};
    for (const QString& name : old) {
      const struct utimbuf twoMinutesAgo = {std::time(nullptr) - 120, std::time(nullptr) - 120};
      QVERIFY(::utime(local(at(name)).constData(), &twoMinutesAgo) == 0);
    }

    TIniFile(path).WriteString(QStringLiteral("s"), QStringLiteral("k"), QStringLiteral("v"));
    QStringList left =
        QDir(dir_.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    QStringList expected =
        others + QStringList{QStringLiteral(".settings.ini.dir.tmp"), QStringLiteral(".settings.ini.lnk.tmp"),
                             QStringLiteral(".settings.ini.young.tmp"), QStringLiteral(".settings.ini.nobody.tmp"),
                             QStringLiteral("settings.ini")};
    left.sort();
    expected.sort();
    QCOMPARE(left, expected);
  }
};

QTEST_GUILESS_MAIN(IniHostileFilesTest)
#include "test_ini_hostile_files.moc"
