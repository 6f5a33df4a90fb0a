// The real program writes settings.ini at its end: the exact bytes of a first run,
// and refused writes that even root meets, after which the program still ends.
#include <QtTest>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/TestFiles.h"
#include "support/XDesktop.h"

namespace {

using xdesktop::waitForWindow;
using xdesktop::xdotool;

// A user id no account on the machine has, so no one else's processes share it.
const char kOtherUser[] = "54321";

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

// The program copied into a folder of its own and run from there.
class Program {
 public:
  explicit Program(const QString& folder) : folder_(folder) {
    QFile::remove(folder + QStringLiteral("/kvelora"));
    QVERIFY(QFile::copy(QStringLiteral(KVELORA_BINARY), folder + QStringLiteral("/kvelora")));
  }
  ~Program() {
    if (process_.state() != QProcess::NotRunning) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  void start(bool otherUser = false) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("KVELORA_SITE"),
               QStringLiteral("http://127.0.0.1:9"));  // nothing answers; no page is fetched
    if (otherUser) {
      QVERIFY(home_.isValid());
      QVERIFY(::chown(QFile::encodeName(home_.path()).constData(), 54321, 54321) == 0);
      env.insert(QStringLiteral("HOME"), home_.path());
      env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home_.path());
      process_.setProgram(QStringLiteral("setpriv"));
      process_.setArguments({QStringLiteral("--reuid"), QLatin1String(kOtherUser), QStringLiteral("--regid"),
                             QLatin1String(kOtherUser), QStringLiteral("--clear-groups"),
                             folder_ + QStringLiteral("/kvelora")});
    } else {
      process_.setProgram(folder_ + QStringLiteral("/kvelora"));
    }
    process_.setProcessEnvironment(env);
    process_.setWorkingDirectory(QDir::tempPath());  // the current directory plays no part
    process_.start();
    QVERIFY(process_.waitForStarted());
  }
  // Closes the main window with Alt+F4, as the window manager does.
  void closeMainWindow() {
    const QString window = waitForWindow(process_.processId(), QStringLiteral("Kvelora 1.3"), 30000);
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    QTest::qWait(500);
    xdesktop::pressKeys(window, QStringLiteral("alt+F4"));
  }
  qint64 pid() const { return process_.processId(); }
  bool waitForEnd(int ms) { return process_.waitForFinished(ms); }
  int exitCode() const { return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1; }

 private:
  QString folder_;
  QTemporaryDir home_;
  QProcess process_;
};

}  // namespace

class SettingsFilesEndToEnd : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display of scripts/test.sh");
  }

  void firstRunWritesTheExactBytes() {
    QTemporaryDir dir;
    Program program(dir.path());
    program.start();
    program.closeMainWindow();
    QVERIFY(program.waitForEnd(30000));
    QCOMPARE(program.exitCode(), 0);
    QCOMPARE(fileBytes(dir.filePath(QStringLiteral("settings.ini"))), expectedFirstRun());
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("sett2.ini"))));  // not written at exit
  }

  // Another user cannot make a temporary file in root's folder, but the file itself is
  // writable: it is rewritten in place and keeps what the program does not know.
  void otherUserRewritesAWritableFileInPlace() {
    QTemporaryDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    Program program(dir.path());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("; kept\r\n[mine]\r\nx=1\r\n");
    }
    QVERIFY(::chmod(QFile::encodeName(path).constData(), 0666) == 0);
    program.start(true);
    program.closeMainWindow();
    QVERIFY(program.waitForEnd(30000));
    QCOMPARE(program.exitCode(), 0);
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
    QTemporaryDir dir;
    QVERIFY(::chmod(QFile::encodeName(dir.path()).constData(), 0755) == 0);
    Program program(dir.path());
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const QByteArray before = "[mine]\r\nx=1\r\n";
    if (kind == QStringLiteral("directory")) {
      QVERIFY(QDir().mkpath(path));
    } else {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(before);
    }
    const QByteArray folder = QFile::encodeName(dir.path());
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

    program.start(kind == QStringLiteral("other user"));
    program.closeMainWindow();
    // The error box comes up during the shutdown; once it is answered the program ends.
    const QString box = waitForWindow(program.pid(), QStringLiteral("^Kvelora$"), 20000);
    QVERIFY2(!box.isEmpty(), "no error box");
    QVERIFY2(xdesktop::dismiss(box, QStringLiteral("Return")), "the error box stayed");
    QVERIFY(program.waitForEnd(30000));
    QCOMPARE(program.exitCode(), 0);
    if (kind == QStringLiteral("directory")) {
      QVERIFY(QFileInfo(path).isDir());
    } else {
      QCOMPARE(fileBytes(path), before);
    }
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(),
             kind == QStringLiteral("directory") ? 1 : 2);
  }
};

QTEST_MAIN(SettingsFilesEndToEnd)
#include "test_e2e_settings_files.moc"
