// Placeholder until the INI layer lands: reads give defaults, writes do nothing.
#include "settings/IniFile.h"

QString TIniFile::ReadString(const QString&, const QString&, const QString& d) const { return d; }
int TIniFile::ReadInteger(const QString&, const QString&, int d) const { return d; }
bool TIniFile::ReadBool(const QString&, const QString&, bool d) const { return d; }
void TIniFile::WriteString(const QString&, const QString&, const QString&) const {}
void TIniFile::WriteInteger(const QString&, const QString&, int) const {}
void TIniFile::WriteBool(const QString&, const QString&, bool) const {}
