// A writer killed with SIGKILL at any moment of a save leaves the file holding
// either the old or the new content, never a mix, a truncation or nothing.
#include <QtTest>

#include <QRandomGenerator>

#include "settings/IniFile.h"

class IniCrashSafetyTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  void killedWriterLeavesOldOrNewContent() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    const int length = 1000000;  // big enough that a kill can land inside one write, within the size limit
    // Content the program does not know must survive every save as well.
    {
      QFile file(path);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("; kept\r\n[other]\r\nx=1\r\n");
    }
    TIniFile(path).WriteString(QStringLiteral("s"), QStringLiteral("k"), QString(length, u'a'));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray withA = file.readAll();
    file.close();
    QByteArray withB = withA;
    withB.replace(QByteArray(length, 'a'), QByteArray(length, 'b'));

    int sawA = 0, sawB = 0;
    const int rounds = 300;
    for (int round = 0; round < rounds; ++round) {
      QProcess writer;
      writer.start(QStringLiteral(KVELORA_INI_WRITER), {path, QString::number(length)});
      QVERIFY(writer.waitForStarted());
      QVERIFY(writer.waitForReadyRead(10000));  // it has begun saving
      QThread::usleep(QRandomGenerator::global()->bounded(0, 40000));
      writer.kill();  // SIGKILL
      QVERIFY(writer.waitForFinished());
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QByteArray now = file.readAll();
      file.close();
      // A save cut short leaves its temporary file behind; only the file itself counts.
      for (const QString& name :
           QDir(dir.path()).entryList({QStringLiteral(".settings.ini.*.tmp")}, QDir::Files | QDir::Hidden)) {
        QFile::remove(dir.filePath(name));
      }
      if (now == withA) {
        ++sawA;
      } else if (now == withB) {
        ++sawB;
      } else {
        QFAIL(qPrintable(
            QStringLiteral("round %1: the file holds %2 bytes of neither content").arg(round).arg(now.size())));
      }
    }
    qInfo("after %d kills: old content %d times, new content %d times", rounds, sawA, sawB);
    QVERIFY(sawA > 0 && sawB > 0);  // the kills did land while the writer was saving
  }
};

QTEST_GUILESS_MAIN(IniCrashSafetyTest)
#include "test_ini_crash_safety.moc"
