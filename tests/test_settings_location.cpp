// Where the settings files live: beside the executable, or, in a build for
// installation into a system prefix, in the user's config folder.
#include <QtTest>

#include "settings/SettingsLocation.h"

class SettingsLocationTest : public QObject {
  Q_OBJECT
 private Q_SLOTS:
#ifndef KVELORA_SYSTEM_INSTALL
  void programFolder() {
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(QDir::rootPath()));  // the current directory plays no part
    const QString folder = defaultSettingsFolder();
    QDir::setCurrent(before);
    QCOMPARE(folder, QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath() + u'/');
  }
#else
  void perUserFolder_data() {
    QTest::addColumn<QString>("xdgConfigHome");      // "<unset>" leaves it out
    QTest::addColumn<QString>("expectedUnderHome");  // relative to HOME, or absolute when it starts with "/"
    QTest::newRow("unset") << "<unset>"
                           << ".config/kvelora/";
    QTest::newRow("empty") << ""
                           << ".config/kvelora/";
    QTest::newRow("relative is ignored") << "conf"
                                         << ".config/kvelora/";
    QTest::newRow("absolute") << "/xdg"
                              << "/xdg/kvelora/";
  }
  void perUserFolder() {
    QFETCH(QString, xdgConfigHome);
    QFETCH(QString, expectedUnderHome);
    QTemporaryDir home;
    QTemporaryDir xdg;
    qputenv("HOME", QFile::encodeName(home.path()));
    if (xdgConfigHome == "<unset>") {
      qunsetenv("XDG_CONFIG_HOME");
    } else {
      qputenv("XDG_CONFIG_HOME", QFile::encodeName(xdgConfigHome == "/xdg" ? xdg.path() : xdgConfigHome));
    }
    const QString expected =
        expectedUnderHome.startsWith(u'/') ? xdg.path() + "/kvelora/" : home.path() + u'/' + expectedUnderHome;
    QCOMPARE(defaultSettingsFolder(), expected);
    QVERIFY(QFileInfo(expected).isDir());  // made, so that the first save can create its file
  }
#endif
};

QTEST_GUILESS_MAIN(SettingsLocationTest)
#include "test_settings_location.moc"
