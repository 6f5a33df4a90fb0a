/*
 * Wraps the X command-line tools for end-to-end tests. Each query runs xdotool, xprop or xwininfo
 * through run(), which repeats the run on X errors and gives empty text on failure, and then
 * parses the printed text with sections or regular expressions. Windows are passed as numeric ids
 * or as the decimal strings xdotool prints. The waiting helpers poll until a deadline, and the
 * tray helpers find, end and start the trayer host. Nothing is cached, so every call reads the
 * display afresh.
 */
#include "support/XDesktop.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <QThread>

#include <csignal>

namespace xdesktop {

QString run(const QString& program, const QStringList& arguments) {
  // A tool walking the window tree stops with an X error when a window it has
  // listed is destroyed before it reads it (programs create and destroy short-lived
  // windows as they start), and what it printed by then is partial. Such a run is
  // repeated; a window that is gone for good fails every time and gives nothing.
  constexpr int kAttempts = 5;
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    QProcess process;
    process.start(program, arguments);
    // A tool still running after 10 s is killed, and the call gives empty text at once without
    // another attempt.
    if (!process.waitForFinished(10000)) {
      process.kill();
      process.waitForFinished();
      return {};
    }
    // Only "X Error" on stderr causes another attempt; any other result, a nonzero exit included,
    // returns stdout as it is.
    if (!process.readAllStandardError().contains("X Error")) {
      return QString::fromLocal8Bit(process.readAllStandardOutput());
    }
    // No pause follows the last attempt.
    if (attempt < kAttempts) QThread::msleep(50);
  }
  return {};
}

QString xdotool(const QStringList& arguments) { return run(QStringLiteral("xdotool"), arguments).trimmed(); }

QString waitForWindow(qint64 pid, const QString& titlePattern, int ms) {
  const QRegularExpression title(titlePattern);
  // Polls every 100 ms. Each round lists the process's visible windows and reads each one's title,
  // and the first match is returned as a decimal id.
  for (QDeadlineTimer deadline(ms); !deadline.hasExpired(); QThread::msleep(100)) {
    for (const Window window : visibleWindowsOf(pid)) {
      const QString id = QString::number(window);
      if (title.match(xdotool({QStringLiteral("getwindowname"), id})).hasMatch()) return id;
    }
  }
  return {};
}

QMargins frameExtents(Window window) {
  // xprop prints "name(CARDINAL) = left, right, top, bottom". The text after '=' must split into
  // four values; a window without the property gives null margins.
  const QStringList parts = run(QStringLiteral("xprop"),
                                {QStringLiteral("-id"), QString::number(window), QStringLiteral("_NET_FRAME_EXTENTS")})
                                .section(QLatin1Char('='), 1)
                                .split(QLatin1Char(','));
  if (parts.size() != 4) return {};
  // QMargins takes left, top, right, bottom, so parts 1 and 2 trade places: "4, 4, 24, 4" gives
  // left 4, top 24, right 4, bottom 4.
  return QMargins(parts[0].trimmed().toInt(), parts[2].trimmed().toInt(), parts[1].trimmed().toInt(),
                  parts[3].trimmed().toInt());
}

QList<Window> visibleWindowsOf(qint64 pid) {
  QList<Window> windows;
  const QStringList lines = run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                            QStringLiteral("--pid"), QString::number(pid)})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  // Each line holds one decimal id; a line that is not a number becomes 0.
  for (const QString& line : lines) windows.append(line.trimmed().toULong());
  return windows;
}

QRect geometry(Window window) {
  const QString info = run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)});
  auto number = [&info](const QString& label) {
    // Each value is the number after "label:"; a label that does not appear reads as 0.
    const QRegularExpression pattern(QRegularExpression::escape(label) + QStringLiteral(":\\s*(-?\\d+)"));
    return pattern.match(info).captured(1).toInt();
  };
  return {number(QStringLiteral("Absolute upper-left X")), number(QStringLiteral("Absolute upper-left Y")),
          number(QStringLiteral("Width")), number(QStringLiteral("Height"))};
}

bool viewable(Window window) {
  return run(QStringLiteral("xwininfo"), {QStringLiteral("-id"), QString::number(window)})
      .contains(QStringLiteral("IsViewable"));
}

void pressKeys(const QString& window, const QString& keys) {
  xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), window});
  QTest::qWait(300);
  // --clearmodifiers keeps modifiers the user holds from mixing into the keys.
  xdotool({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
}

bool dismiss(const QString& window, const QString& keys) {
  // Each round sends the keys, then waits up to 3 s in 100 ms steps for the window to stop being
  // viewable; a window that is already gone gets no keys.
  for (int attempt = 0; attempt < 3 && viewable(window.toULong()); ++attempt) {
    pressKeys(window, keys);
    for (QDeadlineTimer gone(3000); !gone.hasExpired() && viewable(window.toULong());) QTest::qWait(100);
  }
  return !viewable(window.toULong());
}

QString wmState(Window window) {
  const QString text =
      run(QStringLiteral("xprop"), {QStringLiteral("-id"), QString::number(window), QStringLiteral("WM_STATE")});
  const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("window state: (\\w+)")).match(text);
  // A window without WM_STATE, or a failed run, reads as "withdrawn".
  return match.hasMatch() ? match.captured(1) : QStringLiteral("withdrawn");
}

bool onTaskbar(Window window) {
  const QString list = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST")});
  // The client list holds hex ids. The pattern allows leading zeros and ends on a word boundary,
  // so window 0x1a00003 matches "0x01a00003" but not "0x1a000031".
  return list.contains(QRegularExpression(QStringLiteral("0x0*%1\\b").arg(window, 0, 16)));
}

Window activeWindow() {
  const QString line = run(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_ACTIVE_WINDOW")});
  // The first hex value after '#' is the active window; empty or missing output gives 0.
  return line.section(QLatin1Char('#'), 1).trimmed().section(QLatin1Char(','), 0, 0).toULong(nullptr, 16);
}

QRect trayIcon(const QString& windowClass) {
  // In the window tree, the icon is a window of the program's class somewhere
  // below the tray host's panel, the lines indented deeper than the panel's.
  const QStringList lines =
      run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}).split(QLatin1Char('\n'));
  // Matches xwininfo's "WxH+x+y  +absX+absY": captures 1 and 2 are the size, 3 and 4 the absolute
  // position.
  const QRegularExpression size(QStringLiteral("(\\d+)x(\\d+)[+-]+\\d+[+-]+\\d+\\s+\\+(-?\\d+)\\+(-?\\d+)"));
  const QString classText = QStringLiteral("(\"%1\" ").arg(windowClass);
  qsizetype panelIndent = -1;
  for (const QString& line : lines) {
    // The whitespace trimmed from the line is taken as its depth in the tree.
    const qsizetype indent = line.size() - line.trimmed().size();
    if (line.contains(QStringLiteral("(\"panel\" \"trayer\")"))) {
      panelIndent = indent;
      continue;
    }
    if (panelIndent < 0) continue;
    // A line no deeper than the panel leaves the panel's subtree, so matching pauses until another
    // panel line appears.
    if (indent <= panelIndent) {
      panelIndent = -1;
      continue;
    }
    // The class text matches the first quoted name inside the parentheses.
    if (!line.contains(classText)) continue;
    const QRegularExpressionMatch match = size.match(line);
    if (match.hasMatch()) {
      return {match.captured(3).toInt(), match.captured(4).toInt(), match.captured(1).toInt(),
              match.captured(2).toInt()};
    }
  }
  return {};
}

qint64 trayHostPid() {
  // "%1" makes getwindowpid act on the first window the search found; with no trayer window the
  // output is empty, which reads as 0.
  return run(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("trayer"),
                                         QStringLiteral("getwindowpid"), QStringLiteral("%1")})
      .trimmed()
      .toLongLong();
}

namespace {

// Whether the process still runs; an ended one that its parent has not yet
// reaped (a zombie) no longer does.
bool processRuns(qint64 pid) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
  if (!stat.open(QIODevice::ReadOnly)) return false;
  const QByteArray text = stat.readAll();
  // The state letter follows the last ") ", because the command name in parentheses may itself
  // hold spaces or parentheses; with no ") " the index is -1+2 = 1, which the check rejects.
  const qsizetype state = text.lastIndexOf(") ") + 2;
  // 'Z' (zombie) and 'X' (dead) both count as ended.
  return state >= 2 && state < text.size() && text[state] != 'Z' && text[state] != 'X';
}

}  // namespace

bool stopTrayHost() {
  const qint64 host = trayHostPid();
  // A missing host or a failed signal gives false at once.
  if (host <= 0 || ::kill(pid_t(host), SIGTERM) != 0) return false;
  // Gone means the process has ended, so the tray selection is free for the
  // next host, and no window of a tray host is left on the display.
  for (QDeadlineTimer deadline(10000); !deadline.hasExpired(); QThread::msleep(50)) {
    // Both conditions must hold: the process has ended, and no trayer window is found any more.
    if (!processRuns(host) && trayHostPid() == 0) return true;
  }
  return false;
}

bool startTrayHost() {
  QProcess trayer;
  trayer.setProgram(QStringLiteral("trayer"));
  trayer.setArguments({QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                       QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                       QStringLiteral("--height"), QStringLiteral("24")});
  trayer.setStandardOutputFile(QProcess::nullDevice());
  trayer.setStandardErrorFile(QProcess::nullDevice());
  // startDetached lets trayer outlive this QProcess and the test; its output is discarded.
  return trayer.startDetached();
}

void moveMouse(QPoint to) {
  run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(to.x()), QString::number(to.y())});
}

// The button is clicked `times` times, 80 ms apart, at the given screen point.
void click(QPoint at, int button, int times) {
  run(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y()),
                                  QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(times),
                                  QStringLiteral("--delay"), QStringLiteral("80"), QString::number(button)});
}

}  // namespace xdesktop
