// The support window's copy buttons against the real clipboard of the test's X
// server: what each button puts there is read back by another X client (xclip),
// exactly, with nothing before or after it; a second press replaces the first.
#include <QtTest>

#include <QProcess>
#include <QPushButton>

#include "platform/Clipboard.h"
#include "platform/Services.h"
#include "support/Harness.h"
#include "support/ModalWatch.h"
#include "windows/Unit5.h"

using namespace Qt::StringLiterals;

namespace {

// What another X client reads from the clipboard. The program answers its request
// from the event loop, so the loop keeps running while xclip waits.
QByteArray clipboardAsAnotherClientSees() {
  QProcess xclip;
  xclip.start(u"xclip"_s, {u"-o"_s, u"-selection"_s, u"clipboard"_s});
  if (!xclip.waitForStarted()) return "<xclip did not start>";
  QDeadlineTimer deadline(10000);
  while (xclip.state() != QProcess::NotRunning && !deadline.hasExpired()) QTest::qWait(20);
  if (xclip.state() != QProcess::NotRunning) {
    xclip.kill();
    xclip.waitForFinished();
    return "<xclip hung>";
  }
  return xclip.readAllStandardOutput();
}

void press(const QString& button) {
  ModalWatch watch;
  Form5->findChild<QPushButton*>(button)->click();
  QCOMPARE(watch.seen.size(), 1);
  QCOMPARE(watch.seen.constFirst().text, u"Збережено в буфер"_s);
}

}  // namespace

class SupportClipboardTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void initTestCase() {
    if (qEnvironmentVariableIsEmpty("DISPLAY")) QSKIP("needs the X display that scripts/test.sh starts");
    QApplication::setApplicationName(u"Kvelora"_s);
  }
  void init() {
    harness_ = std::make_unique<Harness>();
    services().clipboard = std::make_shared<SystemClipboard>();
    harness_->start();
    Form5->Show();
    QVERIFY(QTest::qWaitForWindowExposed(Form5));
  }
  void cleanup() { harness_.reset(); }

  void eachButtonCopiesItsIdentifier_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("identifier");
    QTest::newRow("Button1") << u"Button1"_s << QByteArray("U100000000001");
    QTest::newRow("Button2") << u"Button2"_s << QByteArray("R200000000002");
    QTest::newRow("Button3") << u"Button3"_s << QByteArray("Z300000000003");
    QTest::newRow("Button4") << u"Button4"_s << QByteArray("E400000000004");
    QTest::newRow("Button5") << u"Button5"_s << QByteArray("50000000000005");
  }
  void eachButtonCopiesItsIdentifier() {
    QFETCH(QString, button);
    QFETCH(QByteArray, identifier);
    press(button);
    QCOMPARE(clipboardAsAnotherClientSees(), identifier);
    QVERIFY(harness_->errors.isEmpty());
  }

  void secondPressLeavesTheSecond() {
    press(u"Button2"_s);
    press(u"Button5"_s);
    QCOMPARE(clipboardAsAnotherClientSees(), QByteArray("50000000000005"));
  }

 private:
  std::unique_ptr<Harness> harness_;
};

QTEST_MAIN(SupportClipboardTest)
#include "test_e2e_support_clipboard.moc"
