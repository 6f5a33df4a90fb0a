#pragma once
// Every name of the two settings files in one place: the files, their sections and
// their keys, and each file as an INI file in the settings folder. Names are given
// as text; the INI layer stores them as Windows-1251 bytes (the "і" is the Ukrainian
// dotted i, the "В" of the marks the Cyrillic Ve). GUI thread.
#include <QString>

#include "settings/IniFile.h"

// settings.ini: what the main window restores at every start, read in FormCreate
// and written in FormDestroy, in this order.
namespace mainsettings {

inline const QString kFileName = QStringLiteral("settings.ini");

inline const QString kSkinSection = QStringLiteral("Налаштування скіну");
inline const QString kSkinKey = QStringLiteral("Скін:");  // text: the skin name
inline const QString kOptionsSection = QStringLiteral("Налаштування");
inline const QString kTrayKey = QStringLiteral("Згортання в трей:");      // flag: minimise to the tray
inline const QString kSnapKey = QStringLiteral("Прилягання до екрану:");  // integer: the snap distance
inline const QString kOtherSection = QStringLiteral("Інше");
inline const QString kChannelKey = QStringLiteral("Канал при запуску:");  // text: the start-up locator

// settings.ini in the settings folder.
TIniFile file();

}  // namespace mainsettings

// sett2.ini: the settings window's three check marks, read when it is shown and
// written when it closes.
namespace marksettings {

inline const QString kFileName = QStringLiteral("sett2.ini");

inline const QString kMarksSection = QStringLiteral("Відмітки");
inline const QString kStayOnTopKey = QStringLiteral("В1");  // flag: "Поверх всіх вікон"
inline const QString kTrayKey = QStringLiteral("В2");  // flag: "Автоматично згортати в трей"
inline const QString kSnapKey = QStringLiteral("В3");  // flag: "Клеїтися" до краю екрану

// sett2.ini in the settings folder.
TIniFile file();

}  // namespace marksettings
