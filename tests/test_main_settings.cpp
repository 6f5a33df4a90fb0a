// settings.ini as the main window loads it at start and saves it at the end: each
// value goes to its component, and what is in force at the end is written back.
#include <QtTest>

#include <sys/resource.h>

#include <csignal>

#include "platform/Cp1251.h"
#include "skins/SkinManager.h"
#include "support/Harness.h"
#include "support/TestFiles.h"
#include "tray/CoolTrayIcon.h"
#include "windows/Unit1.h"

namespace {

// Reads the saved file back and decodes it from CP1251, so it compares as Unicode with the
// expected text. A file that is absent yields "<missing>", which matches no expected text, so a
// save that wrote nothing fails the comparison.
QString fileText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? cp1251::decode(file.readAll()) : QStringLiteral("<missing>");
}

// Builds a whole settings file with the order, the ":=" separators and the CRLF line ends that the
// saved file must match: the skin section, then tray and snap under the settings section, then the
// start channel under the other section. An empty argument leaves that value empty.
QString settings(const QString& skin, const QString& tray, const QString& snap, const QString& url) {
  return QStringLiteral(
             "[Налаштування скіну]\r\nСкін:=%1\r\n[Налаштування]\r\nЗгортання в трей:=%2\r\n"
             "Прилягання до екрану:=%3\r\n[Інше]\r\nКанал при запуску:=%4\r\n")
      .arg(skin, tray, snap, url);
}

// kStandard is the skin in force when there is no file. kWlm is what an unusable skin name falls
// back to, and it is the name written back in that case.
const QString kStandard = QStringLiteral("Стандартний (internal)");
const QString kWlm = QStringLiteral("WLM (internal)");

}  // namespace

class MainSettingsTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
  // Each row gives the file to load, the skin, tray, snap and channel expected once start has run,
  // and the exact text expected after stop has saved.
  void loadAndSave_data() {
    QTest::addColumn<QString>("file");  // "<none>": no settings.ini
    QTest::addColumn<QString>("skin");
    QTest::addColumn<bool>("tray");
    QTest::addColumn<int>("snap");
    QTest::addColumn<QString>("url");
    QTest::addColumn<QString>("saved");

    const QString radio = QStringLiteral("http://127.0.0.1:8000/radio");
    // With no file, the defaults are loaded and the save creates the file with all four keys, the
    // channel key left empty.
    QTest::newRow("first run") << "<none>" << kStandard << false << 0 << QString()
                               << settings(kStandard, QStringLiteral("0"), QStringLiteral("0"), {});
    QTest::newRow("all set") << settings(QStringLiteral("Dark (internal)"), QStringLiteral("1"), QStringLiteral("100"),
                                         radio)
                             << QStringLiteral("Dark (internal)") << true << 100 << radio
                             << settings(QStringLiteral("Dark (internal)"), QStringLiteral("1"), QStringLiteral("100"),
                                         radio);
    // An empty skin name falls back to WLM, not to the no-file default.
    QTest::newRow("empty skin falls back")
        << settings({}, QStringLiteral("0"), QStringLiteral("0"), {}) << kWlm << false << 0 << QString()
        << settings(kWlm, QStringLiteral("0"), QStringLiteral("0"), {});
    // The skin name is matched with case, so "dark" does not find "Dark (internal)".
    QTest::newRow("skin in other case falls back")
        << settings(QStringLiteral("dark (internal)"), QStringLiteral("0"), QStringLiteral("0"), {}) << kWlm << false
        << 0 << QString() << settings(kWlm, QStringLiteral("0"), QStringLiteral("0"), {});
    // Snap is read as a C-style number, so 0x64 gives 100 and is written back in decimal. Any
    // nonzero tray value such as 2 counts as on and is saved as 1.
    QTest::newRow("hex snap, tray 2") << settings(kStandard, QStringLiteral("2"), QStringLiteral("0x64"), {})
                                      << kStandard << true << 100 << QString()
                                      << settings(kStandard, QStringLiteral("1"), QStringLiteral("100"), {});
    // The "$" prefix is read as hex as well: $64 gives 100.
    QTest::newRow("dollar snap") << settings(kStandard, QStringLiteral("0"), QStringLiteral("$64"), {}) << kStandard
                                 << false << 100 << QString()
                                 << settings(kStandard, QStringLiteral("0"), QStringLiteral("100"), {});
    // Text that is not a number gives 0 for snap and off for tray, and both are written back as 0.
    QTest::newRow("snap with letters, tray word")
        << settings(kStandard, QStringLiteral("yes"), QStringLiteral("100px"), {}) << kStandard << false << 0
        << QString() << settings(kStandard, QStringLiteral("0"), QStringLiteral("0"), {});
    QTest::newRow("long channel cut") << settings(kStandard, QStringLiteral("0"), QStringLiteral("0"),
                                                  QStringLiteral("http://x/") + QString(3000, u'a'))
                                      << kStandard << false << 0
                                      << QStringLiteral("http://x/") + QString(2047 - 9, u'a')
                                      << settings(kStandard, QStringLiteral("0"), QStringLiteral("0"),
                                                  QStringLiteral("http://x/") + QString(2047 - 9, u'a'));
    // A comment line before the first section and an unknown section after the last one survive
    // the save in their places.
    QTest::newRow("unknown content kept")
        << QStringLiteral("; mine\r\n") + settings(kStandard, QStringLiteral("1"), QStringLiteral("0"), radio) +
               QStringLiteral("[Інше2]\r\nx=y\r\n")
        << kStandard << true << 0 << radio
        << QStringLiteral("; mine\r\n") + settings(kStandard, QStringLiteral("1"), QStringLiteral("0"), radio) +
               QStringLiteral("[Інше2]\r\nx=y\r\n");
  }
  void loadAndSave() {
    QFETCH(QString, file);
    QFETCH(QString, skin);
    QFETCH(bool, tray);
    QFETCH(int, snap);
    QFETCH(QString, url);
    QFETCH(QString, saved);
    Harness harness;
    const QString path = harness.folder() + QStringLiteral("settings.ini");
    // The file is put in place before start, because start is where the main window loads it.
    if (file != QStringLiteral("<none>")) putSettingsFile(path, file);
    harness.start();
    QCOMPARE(Form1->sSkinManager1->SkinName(), skin);
    QCOMPARE(Form1->CoolTrayIcon1->MinimizeToTray(), tray);
    QCOMPARE(Form1->SnapBuffer, snap);
    QCOMPARE(harness.player()->url, url);
    // The channel is written to the player once at start, even when it is empty.
    QCOMPARE(harness.player()->urlWrites(), 1);
    harness.stop();
    QCOMPARE(fileText(path), saved);
    // None of these rows may raise an error box.
    QVERIFY(harness.errors.isEmpty());
  }

  // The save stops at the key the disk refuses: the keys before it are written, the
  // ones after it are not. The refusal here is the file size limit of the process.
  void refusedSaveStopsAtThatKey() {
    Harness harness;
    harness.start();
    const QString path = harness.folder() + QStringLiteral("settings.ini");
    // This is the CP1251 byte size of the first two key lines, where each Cyrillic letter takes
    // one byte. The limit set below leaves 10 more bytes, fewer than the third key line needs.
    const qsizetype twoKeys = cp1251::encode(QStringLiteral("[Налаштування скіну]\r\nСкін:=Стандартний (internal)\r\n"
                                                            "[Налаштування]\r\nЗгортання в трей:=0\r\n"))
                                  .size();
    rlimit saved{};
    QVERIFY(getrlimit(RLIMIT_FSIZE, &saved) == 0);
    rlimit limited = saved;
    limited.rlim_cur = rlim_t(twoKeys + 10);
    // By default SIGXFSZ ends the process when a write passes the size limit. Ignoring it makes
    // the write fail instead, so the program can report the error.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    // The limit is set only after start, so only the save in stop runs under it.
    QVERIFY(setrlimit(RLIMIT_FSIZE, &limited) == 0);
    harness.stop();
    // The limit and the handler are restored at once, so that reading the file back and the tests
    // that follow are not limited.
    setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    QCOMPARE(harness.errors, QStringList{QStringLiteral("Unable to write to ") + path + QStringLiteral(".")});
    QCOMPARE(fileText(path), QStringLiteral("[Налаштування скіну]\r\nСкін:=Стандартний (internal)\r\n"
                                            "[Налаштування]\r\nЗгортання в трей:=0\r\n"));
    // No temporary or extra file is left beside settings.ini after the refused save.
    QCOMPARE(QDir(harness.folder()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("settings.ini")});
  }
};

QTEST_MAIN(MainSettingsTest)
#include "test_main_settings.moc"
