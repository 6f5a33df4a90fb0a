#pragma once
// Finding a built-in row's station among a directory's stations by name. A row's label
// and a directory's name are the same station only when their normalised names are
// equal: a name that merely resembles the label is no match, since a wrong station is
// worse than none. Pure functions of their arguments: callable from any thread.
//
//   chooseMatch(u"16. Хіт ФМ"_s, {хітFm}, NameSource::radioDirectory)             // "Хіт FM"
//   chooseMatch(u"19. Радіо Рокс"_s, {рoксБалади}, NameSource::radioDirectory)    // none: "Радіо Рокс Балади"
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "stations/Station.h"

namespace stations {

// A row's label as compared: a leading row number ("16. ", "10.") dropped, case folded,
// Latin letters that look like Cyrillic ones (A, B, C, E, H, I, K, M, O, P, T, X, Y
// and their small forms) made Cyrillic, the word "FM" in either script made "ФМ",
// punctuation and white space dropped. Letters, digits and symbols such as "+" stay.
// A directory's name is compared the same way, its leading number kept.
QString normalisedName(const QString& label);

// A TV playlist's name without the notes iptv-org adds to it: the picture height
// ("(1080p)", "(576i)") and bracketed notes ("[Geo-blocked]", "[Not 24/7]").
QString withoutPlaylistNotes(const QString& name);

// What a directory's stations are compared as.
enum class NameSource {
  radioDirectory,  // Radio Browser: its stations arrive most popular first
  tvPlaylist,      // iptv-org: names carry notes; a channel marked "[Not 24/7]" or
                   // "[Offline]" comes after one that is not
};

// The station for the label: among the candidates with the label's normalised name,
// the first in the order above; nothing when none has it, or the label has no name.
std::optional<Station> chooseMatch(const QString& label, const QList<Station>& candidates, NameSource source);

// What to ask Radio Browser's name search (a case-blind substring) for the label: its
// most telling word (the longest, skipping "радіо", "radio", "FM" and the like) as
// written, then, where the word mixes scripts or is written wholly in letters that
// have look-alikes, the same word in Cyrillic and in Latin letters. Each text once;
// empty when the label has no word.
QStringList searchTexts(const QString& label);

}  // namespace stations
