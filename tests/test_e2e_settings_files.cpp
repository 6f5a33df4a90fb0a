// The real program writes settings.ini at its end: the exact bytes of a first run,
// and refused writes that even root meets, after which the program still ends.
#include <QtTest>

#include <sys/mount.h>
#include <sys/stat.h>

#include "support/ProgramRun.h"
#include "support/TestFiles.h"
#include "support/XDesktop.h"

namespace {

// A user id no account on the machine has, so no one else's processes share it.
const QString kOtherUser = QStringLiteral("54321");

// A first run's settings.ini: the three sections and four keys in write order,
// Windows-1251, CR LF, with the default values.
QByteArray expectedFirstRun() {
  QByteArray b;
  b += "[" + QByteArray::fromHex("cde0ebe0f8f2f3e2e0ededff20f1eab3edf3") + "]\r\n";
  b += QByteArray::fromHex("d1eab3ed3a") + "=" + QByteArray::fromHex("d1f2e0ede4e0f0f2ede8e9") + " (internal)\r\n";
  b += "[" + QByteArray::fromHex("cde0ebe0f8f2f3e2e0ededff") + "]\r\n";
  b += QByteArray::fromHex("c7e3eef0f2e0ededff20e220f2f0e5e93a") + "=0\r\n";
  b += QByteArray::fromHex("cff0e8ebffe3e0ededff20e4ee20e5eaf0e0edf33a") + "=0\r\n";
  b += "[" + QByteArray::fromHex("b2edf8e5") + "]\r\n";
  b += QByteArray::fromHex("cae0ede0eb20eff0e820e7e0eff3f1eaf33a") + "=\r\n";
  return b;
}

// Starts the program in its folder, as this user or as the other one (whose home is
// its own, the folder left as the test made it).
void start(ProgramRun& program, bool otherUser = false) {
  if (otherUser) QVERIFY(program.runAs(kOtherUser, kOtherUser, ProgramRun::Folder::asItIs));
  QVERIFY(program.start());
}

// Closes the main window with Alt+F4, as the window manager does.
void closeMainWindow(ProgramRun& program) {
  const QString window = program.waitForWindow(QStringLiteral("Kvelora 1.3"), 30000);
  QVERIFY2(!window.isEmpty(), "the main window did not appear");
  QTest::qWait(500);
  xdesktop::pressKeys(window, QStringLiteral("alt+F4"));
}

// Waits for the program's end and checks that it ended normally with exit code 0.
void checkEnds(ProgramRun& program) {
  QVERIFY(program.waitForExit(30000));
  QCOMPARE(program.exitStatus(), QProcess::NormalExit);
  QCOMPARE(program.exitCode(), 0);
}

}  // namespace

class SettingsFilesEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display of scripts/test.sh");
  }

  void firstRunWritesTheExactBytes() {
    ProgramRun program;
    start(program);
    closeMainWindow(program);
    checkEnds(program);
    QCOMPARE(fileBytes(program.folder() + QStringLiteral("settings.ini")), expectedFirstRun());
    QVERIFY(!QFile::exists(program.folder() + QStringLiteral("sett2.ini")));  // not written at exit
  }

  // Another user cannot make a temporary file in root's folder, but the file itself is
  // writable: it is rewritten in place and keeps what the program does not know.
  void otherUserRewritesAWritableFileInPlace() {
    ProgramRun program;
    QVERIFY(::chmod(QFile::encodeName(program.folder()).constData(), 0755) == 0);
    const QString path = program.folder() + QStringLiteral("settings.ini");
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("; kept\r\n[mine]\r\nx=1\r\n");
    }
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
    start(program, true);
    closeMainWindow(program);
    checkEnds(program);
    QCOMPARE(fileBytes(path), "; kept\r\n[mine]\r\nx=1\r\n" + expectedFirstRun());
  }

  void refusedWriteStillEnds_data() {
    QTest::addColumn<QString>("kind");
    QTest::newRow("directory in place of the file") << "directory";
    QTest::newRow("read-only bind mount") << "read-only";
    QTest::newRow("folder of another user") << "other user";
  }
  void refusedWriteStillEnds() {
    QFETCH(QString, kind);
    ProgramRun program;
    QVERIFY(::chmod(QFile::encodeName(program.folder()).constData(), 0755) == 0);
    const QString path = program.folder() + QStringLiteral("settings.ini");
    const QByteArray before = "[mine]\r\nx=1\r\n";
    if (kind == QStringLiteral("directory")) {
      QVERIFY(QDir().mkpath(path));
    } else {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(before);
    }
    const QByteArray folder = QFile::encodeName(program.folder());
    if (kind == QStringLiteral("read-only")) {
      if (::mount(folder.constData(), folder.constData(), nullptr, MS_BIND, nullptr) != 0) {
        QSKIP("bind mounts are not permitted here");
      }
      if (::mount(nullptr, folder.constData(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0) {
        ::umount(folder.constData());
        QSKIP("read-only remounts are not permitted here");
      }
    }
    const auto unmount = qScopeGuard([&] {
      if (kind == QStringLiteral("read-only")) ::umount2(folder.constData(), MNT_DETACH);
    });

    start(program, kind == QStringLiteral("other user"));
    closeMainWindow(program);
    // The error box comes up during the shutdown; once it is answered the program ends.
    const QString box = program.waitForWindow(QStringLiteral("^Kvelora$"), 20000);
    QVERIFY2(!box.isEmpty(), "no error box");
    QVERIFY2(xdesktop::dismiss(box, QStringLiteral("Return")), "the error box stayed");
    checkEnds(program);
    if (kind == QStringLiteral("directory")) {
      QVERIFY(QFileInfo(path).isDir());
    } else {
      QCOMPARE(fileBytes(path), before);
    }
    // The program and its settings file, beside the song history the portable program keeps there.
    const QStringList files = QDir(program.folder()).entryList(QDir::Files | QDir::Hidden);
    QCOMPARE(files.filter(QRegularExpression(QStringLiteral("^history\\.sqlite"))).size() +
                 (kind == QStringLiteral("directory") ? 1 : 2),
             files.size());
  }
};

QTEST_MAIN(SettingsFilesEndToEnd)
#include "test_e2e_settings_files.moc"
