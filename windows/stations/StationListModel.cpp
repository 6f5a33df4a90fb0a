/*
 * Holds the catalogue's stations as a flat list model and fetches logos lazily through a
 * LogoLoader. data asks the loader for a logo only when the view wants a row's decoration, and
 * shows a transparent placeholder until loaded answers. logoLoaded scales and caches the image by
 * URL, then repaints every row using that URL.
 */
#include "windows/stations/StationListModel.h"

#include <QImage>

#include <utility>

#include "stations/LogoLoader.h"

namespace {
constexpr int kLogoSize = 32;
}

StationListModel::StationListModel(LogoLoader* logos, QObject* parent)
    : QAbstractListModel(parent), logos_(logos), blank_(kLogoSize, kLogoSize) {
  // A transparent square the size of a logo, so rows keep their height before the logo arrives.
  blank_.fill(Qt::transparent);
  connect(logos_, &LogoLoader::loaded, this, &StationListModel::logoLoaded);
}

void StationListModel::setStations(QList<Station> stations) {
  logos_->clearQueue();  // the rows shown ask again for the logos they still need
  beginResetModel();
  stations_ = std::move(stations);
  endResetModel();
}

const Station* StationListModel::station(int row) const {
  return row >= 0 && row < stations_.size() ? &stations_[row] : nullptr;
}

int StationListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: any valid parent index has no rows under it.
  return parent.isValid() ? 0 : static_cast<int>(stations_.size());
}

QString StationListModel::details(const Station& station) {
  QStringList parts;
  if (!station.tags.isEmpty()) parts << station.tags;
  if (!station.codec.isEmpty()) parts << station.codec;
  if (station.bitrate > 0) parts << QString::number(station.bitrate) + QStringLiteral(" кбіт/с");
  // Only non-empty parts are joined: tags "jazz", codec "MP3" and bitrate 128 give "jazz · MP3 ·
  // 128 кбіт/с".
  return parts.join(QStringLiteral(" · "));
}

QVariant StationListModel::data(const QModelIndex& index, int role) const {
  const Station* s = station(index.row());
  if (!s) return {};
  switch (role) {
    case Qt::DisplayRole: {
      const QString more = details(*s);
      return more.isEmpty() ? s->name : s->name + u'\n' + more;
    }
    case Qt::AccessibleTextRole: return s->name;
    case Qt::ToolTipRole: return s->url;
    case Qt::DecorationRole: {
      // Cached by logo URL, so stations that share a logo share one pixmap.
      const auto found = logoCache_.constFind(s->logo);
      if (found != logoCache_.constEnd()) return *found;
      logos_->request(s->logo);  // the view draws this row: its logo is wanted now
      return blank_;
    }
    default: return {};
  }
}

void StationListModel::logoLoaded(const QString& url, const QImage& logo) {
  logoCache_.insert(
      url, QPixmap::fromImage(logo.scaled(kLogoSize, kLogoSize, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  // Every row with the same URL is repainted, not just the first.
  for (int row = 0; row < stations_.size(); ++row) {
    if (stations_[row].logo == url) Q_EMIT dataChanged(index(row), index(row), {Qt::DecorationRole});
  }
}
