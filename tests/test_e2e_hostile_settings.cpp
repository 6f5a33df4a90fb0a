// The real program with hostile settings files, as a user's folder may hold them: a
// FIFO, a link to a device node, a dangling link, a link to a file, a file only
// another user can read, a folder, a 200 MB file, binary garbage. For settings.ini
// the program starts, exits and saves; for sett2.ini the settings window is opened
// (it reads the file), closed (it writes it), and the program ends with the window
// open again. For each: how long the start took and the longest stall of the GUI
// thread, that the program ends, the error box's text, and what the file holds after.
#include <QtTest>

#include <QRandomGenerator>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "platform/Cp1251.h"
#include "support/ProgramRun.h"
#include "support/TestFiles.h"
#include "support/XDesktop.h"

namespace {

using xdesktop::xdotool;

// Bounds that only a hang or a re-read of a huge file crosses, not a busy machine.
// One read of a settings file may hold the GUI thread for kFileReadBoundMs: that is
// the bound that catches a slow file. A start normally takes 0.5 to 1.5 s here, but
// with six builds running beside it one took 2.4 s, so the start and the event
// loop's longest stall (first paints included) are bounded more loosely. A write
// waits for the disk to flush it, which the machine decides; its time is reported.
constexpr qint64 kFileReadBoundMs = 100;
constexpr qint64 kStartBoundMs = 10000;
constexpr qint64 kStallBoundMs = 1000;

QByteArray local(const QString& path) { return QFile::encodeName(path); }

// What is at the path, links not followed.
QString kindAt(const QString& path) {
  struct stat status {};
  if (::lstat(local(path).constData(), &status) != 0) return QStringLiteral("nothing");
  if (S_ISLNK(status.st_mode)) return QStringLiteral("link");
  if (S_ISFIFO(status.st_mode)) return QStringLiteral("fifo");
  if (S_ISCHR(status.st_mode)) return QStringLiteral("char device");
  if (S_ISDIR(status.st_mode)) return QStringLiteral("directory");
  return QStringLiteral("file");
}

// A settings.ini of a first run with every default.
QByteArray firstRunSettings() {
  return cp1251::encode(
      QStringLiteral("[Налаштування скіну]\r\nСкін:=Стандартний (internal)\r\n[Налаштування]\r\n"
                     "Згортання в трей:=0\r\nПрилягання до екрану:=0\r\n[Інше]\r\nКанал при запуску:=\r\n"));
}

// sett2.ini after closing the settings window with its boxes unchecked.
QByteArray uncheckedMarks() { return cp1251::encode(QStringLiteral("[Відмітки]\r\nВ1=0\r\nВ2=0\r\nВ3=0\r\n")); }

QByteArray garbage() {
  QRandomGenerator random(1251);
  QByteArray bytes(4096, Qt::Uninitialized);
  for (char& byte : bytes) byte = char(random.bounded(256));
  return bytes + "\r\n";
}

// The texts of the error boxes the program showed, as it logged them.
QStringList errorBoxes(const QByteArray& log) {
  QStringList texts;
  for (const QByteArray& line : log.split('\n')) {
    const qsizetype at = line.indexOf("error box: ");
    if (at >= 0) texts.append(QString::fromUtf8(line.mid(at + 11)).trimmed());
  }
  return texts;
}

// The longest time one read (or write) of a settings file took, as the program logged it.
qint64 longestFileAccessUs(const QByteArray& log, const QByteArray& what) {
  const QByteArray prefix = "settings file " + what + ' ';
  qint64 longest = -1;
  for (const QByteArray& line : log.split('\n')) {
    const qsizetype at = line.indexOf(prefix);
    if (at >= 0) longest = std::max(longest, line.mid(at + prefix.size()).split(' ').first().toLongLong());
  }
  return longest;
}

// A number the program logged: "<prefix> N".
qint64 logged(const QByteArray& log, const QByteArray& prefix) {
  const qsizetype at = log.lastIndexOf(prefix);
  if (at < 0) return -1;
  return log.mid(at + prefix.size()).split(' ').first().trimmed().toLongLong();
}

}  // namespace

class HostileSettingsEndToEnd : public QObject {
  Q_OBJECT

  // Prepares `name` in the program's folder as the case asks; `target` is the link's target.
  static void prepare(const QString& kind, const QString& path, const QString& target) {
    if (kind == QStringLiteral("fifo")) QVERIFY(::mkfifo(local(path).constData(), 0666) == 0);
    if (kind == QStringLiteral("link to a device node")) {
      // The same device as the system's /dev/zero, made in the test's own folder.
      QVERIFY(::mknod(local(target).constData(), S_IFCHR | 0666, makedev(1, 5)) == 0);
    }
    if (kind == QStringLiteral("link to a file")) putFile(target, "; mine\r\n[mine]\r\nx=1\r\n");
    if (kind.startsWith(QStringLiteral("link")) || kind == QStringLiteral("dangling link"))
      QVERIFY(QFile::link(target, path));
    if (kind == QStringLiteral("unreadable")) {
      putFile(path, "[mine]\r\nx=1\r\n");
      QVERIFY(::chmod(local(path).constData(), 0222) == 0);  // others may write, not read
    }
    if (kind == QStringLiteral("directory")) QVERIFY(QDir().mkpath(path));
    if (kind == QStringLiteral("200 MB")) {
      putFile(path, "[mine]\r\nx=1\r\n");
      QVERIFY(::truncate(local(path).constData(), qint64(200) << 20) == 0);
    }
    if (kind == QStringLiteral("binary garbage")) putFile(path, garbage());
  }

  static void addCases() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("refused");  // whether the write fails with the error box
    QTest::newRow("fifo") << "fifo" << true;
    QTest::newRow("link to a device node") << "link to a device node" << true;
    QTest::newRow("dangling link") << "dangling link" << false;
    QTest::newRow("link to a file") << "link to a file" << false;
    QTest::newRow("unreadable") << "unreadable" << true;
    QTest::newRow("directory") << "directory" << true;
    QTest::newRow("200 MB") << "200 MB" << true;
    QTest::newRow("binary garbage") << "binary garbage" << false;
  }

  // What the file (and a link's target) must hold after the run.
  static void checkAfter(const QString& kind, const QString& path, const QString& target, const QByteArray& saved) {
    if (kind == QStringLiteral("fifo")) QCOMPARE(kindAt(path), QStringLiteral("fifo"));
    if (kind.startsWith(QStringLiteral("link")) || kind == QStringLiteral("dangling link"))
      QCOMPARE(kindAt(path), QStringLiteral("link"));
    if (kind == QStringLiteral("link to a device node")) QCOMPARE(kindAt(target), QStringLiteral("char device"));
    if (kind == QStringLiteral("dangling link")) QCOMPARE(fileBytes(target), saved);
    if (kind == QStringLiteral("link to a file"))
      QCOMPARE(fileBytes(target), QByteArray("; mine\r\n[mine]\r\nx=1\r\n") + saved);
    if (kind == QStringLiteral("unreadable")) QCOMPARE(fileBytes(path), QByteArray("[mine]\r\nx=1\r\n"));
    if (kind == QStringLiteral("directory")) QCOMPARE(kindAt(path), QStringLiteral("directory"));
    if (kind == QStringLiteral("200 MB")) {
      QCOMPARE(QFileInfo(path).size(), qint64(200) << 20);
      QVERIFY(fileBytes(path).startsWith("[mine]\r\nx=1\r\n"));
    }
    if (kind == QStringLiteral("binary garbage")) QCOMPARE(fileBytes(path), garbage() + saved);
  }

  // Starts the program (as nobody for the unreadable file, logging its start-up and
  // stalls) and waits for its main window; the window's id, empty when none appeared.
  // launched gets the moment just before the start.
  static QString launch(ProgramRun& program, const QString& kind, qint64& launched) {
    program.environment().insert(QStringLiteral("QT_LOGGING_RULES"),
                                 QStringLiteral("kvelora.lifecycle.info=true;kvelora.stall.info=true"));
    if (kind == QStringLiteral("unreadable")) program.runAs(QStringLiteral("nobody"), QStringLiteral("nogroup"));
    launched = QDateTime::currentMSecsSinceEpoch();
    program.start();
    const QString window = program.waitForWindow(QStringLiteral("Kvelora 1.3"), 30000);
    if (!window.isEmpty()) QTest::qWait(500);
    return window;
  }

  // The error box: a window titled "Kvelora", unlike the tray icon's also larger than an icon.
  static QString waitForErrorBox(qint64 pid, int ms) {
    for (QDeadlineTimer deadline(ms); !deadline.hasExpired(); QThread::msleep(100)) {
      for (const xdesktop::Window window : xdesktop::visibleWindowsOf(pid)) {
        const QString id = QString::number(window);
        if (xdotool({QStringLiteral("getwindowname"), id}) == QStringLiteral("Kvelora") &&
            xdesktop::geometry(window).width() > 64) {
          return id;
        }
      }
    }
    return {};
  }

  // Answers the error box, if one opens; whether it did.
  static bool answerErrorBox(ProgramRun& program, int waitMs) {
    const QString box = waitForErrorBox(program.processId(), waitMs);
    if (box.isEmpty()) return false;
    // Pressed until it has gone, so that a program that then fails to end is told apart from a lost key.
    xdesktop::dismiss(box, QStringLiteral("Return"));
    return true;
  }

  // Opens the settings window with the main window's settings button, as a user does.
  static QString openSettingsWindow(ProgramRun& program, const QString& mainWindow) {
    xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), mainWindow});
    QTest::qWait(300);
    // The settings button, at (293, 332) in the 375 pixels high client area, which ends
    // 3 pixels (the frame) above the window's bottom edge.
    const QRect outer = xdesktop::geometry(mainWindow.toULong());
    const int y = outer.height() - 3 - 375 + 332;
    xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), mainWindow, QStringLiteral("296"),
             QString::number(y), QStringLiteral("click"), QStringLiteral("1")});
    return program.waitForWindow(QStringLiteral("^Налаштування$"), 10000);
  }

  // Checks and reports the run's timings and error boxes.
  static void report(const char* file, const QString& kind, qint64 launched, ProgramRun& program,
                     const QStringList& expectedBoxes) {
    const QByteArray log = program.standardError();
    const qint64 startMs = logged(log, "first paint at ") - launched;
    const qint64 stallMs = logged(log, "longest stall ");
    const qint64 readUs = longestFileAccessUs(log, "read");
    const qint64 writeUs = longestFileAccessUs(log, "write");
    qInfo("%s, %s: started in %lld ms, longest read %lld us, longest write %lld us, longest stall %lld ms", file,
          qPrintable(kind), static_cast<long long>(startMs), static_cast<long long>(readUs),
          static_cast<long long>(writeUs), static_cast<long long>(stallMs));
    QCOMPARE(errorBoxes(log), expectedBoxes);
    QVERIFY2(startMs >= 0 && startMs < kStartBoundMs, "the start took too long");
    QVERIFY2(readUs >= 0 && readUs < kFileReadBoundMs * 1000, "reading a settings file held the GUI thread");
    QVERIFY2(stallMs >= 0 && stallMs < kStallBoundMs, "the GUI thread stalled");
  }

 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display of scripts/test.sh");
  }

  // settings.ini is read at start and written at exit.
  void mainSettings_data() { addCases(); }
  void mainSettings() {
    QFETCH(QString, kind);
    QFETCH(bool, refused);
    ProgramRun program;
    const QString path = program.folder() + QStringLiteral("settings.ini");
    const QString target = program.folder() + QStringLiteral("target.ini");
    prepare(kind, path, target);
    qint64 launched = 0;
    const QString window = launch(program, kind, launched);
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    xdesktop::pressKeys(window, QStringLiteral("alt+F4"));
    QCOMPARE(answerErrorBox(program, refused ? 20000 : 3000), refused);
    QVERIFY2(program.waitForExit(30000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    report("settings.ini", kind, launched, program,
           refused ? QStringList{QStringLiteral("Unable to write to ") + path + QStringLiteral(".")} : QStringList());
    checkAfter(kind, path, target, firstRunSettings());
  }

  // sett2.ini is read when the settings window is shown and written when it closes;
  // the end of the program writes nothing, and ends even with the window kept open
  // by a refused write.
  void marks_data() { addCases(); }
  void marks() {
    QFETCH(QString, kind);
    QFETCH(bool, refused);
    ProgramRun program;
    const QString path = program.folder() + QStringLiteral("sett2.ini");
    const QString target = program.folder() + QStringLiteral("target.ini");
    prepare(kind, path, target);
    qint64 launched = 0;
    const QString window = launch(program, kind, launched);
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    const QString settings = openSettingsWindow(program, window);
    QVERIFY2(!settings.isEmpty(), "the settings window did not appear");
    xdesktop::pressKeys(settings, QStringLiteral("alt+F4"));
    QCOMPARE(answerErrorBox(program, refused ? 20000 : 3000), refused);
    QTest::qWait(1000);
    const bool stillOpen = !program.waitForWindow(QStringLiteral("^Налаштування$"), 500).isEmpty();
    QCOMPARE(stillOpen, refused);  // a refused write keeps the window open
    if (!stillOpen) QVERIFY(!openSettingsWindow(program, window).isEmpty());
    xdesktop::pressKeys(window, QStringLiteral("alt+F4"));
    QVERIFY2(program.waitForExit(30000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    report("sett2.ini", kind, launched, program,
           refused ? QStringList{QStringLiteral("Unable to write to ") + path + QStringLiteral(".")} : QStringList());
    checkAfter(kind, path, target, uncheckedMarks());
  }

  // While the error box of the exit save is open, the other windows are gone but the
  // tray icon is still there: it answers nothing, and the program ends once the box is.
  void theTrayAnswersNothingWhileTheExitErrorBoxIsOpen() {
    ProgramRun program;
    QVERIFY(QDir().mkpath(program.folder() + QStringLiteral("settings.ini")));
    qint64 launched = 0;
    const QString window = launch(program, QStringLiteral("directory"), launched);
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    xdesktop::pressKeys(window, QStringLiteral("alt+F4"));
    const QString box = waitForErrorBox(program.processId(), 20000);
    QVERIFY2(!box.isEmpty(), "no error box");
    const QRect icon = xdesktop::trayIcon(QStringLiteral("kvelora"));
    QVERIFY2(icon.isValid(), "the tray icon is gone too early");
    const auto shown = [&] { return xdesktop::visibleWindowsOf(program.processId()).size(); };
    const qsizetype before = shown();   // the box and the icon
    xdesktop::click(icon.center(), 3);  // the tray menu: "Про програму" would reach a window that is gone
    QTest::qWait(1000);
    QCOMPARE(shown(), before);
    xdesktop::click(icon.center(), 1, 2);  // a double click would show the main window
    QTest::qWait(1000);
    QCOMPARE(shown(), before);
    QCOMPARE(program.exitCode(), 0);  // still running
    xdesktop::pressKeys(box, QStringLiteral("Return"));
    QVERIFY2(program.waitForExit(30000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
  }

  void exitWithTheSettingsWindowOpenWritesNoMarks() {
    ProgramRun program;
    program.start();
    const QString window = program.waitForWindow(QStringLiteral("Kvelora 1.3"), 30000);
    QVERIFY2(!window.isEmpty(), "the main window did not appear");
    QTest::qWait(500);
    QVERIFY(!openSettingsWindow(program, window).isEmpty());
    xdesktop::pressKeys(window, QStringLiteral("alt+F4"));
    QVERIFY2(program.waitForExit(30000), "the program did not end");
    QCOMPARE(program.exitCode(), 0);
    QVERIFY(QFile::exists(program.folder() + QStringLiteral("settings.ini")));
    QVERIFY(!QFile::exists(program.folder() + QStringLiteral("sett2.ini")));
  }
};

QTEST_MAIN(HostileSettingsEndToEnd)
#include "test_e2e_hostile_settings.moc"
