#pragma once
// The catalogue's results as a list model: each row shows the station's name and,
// on a second line, its tags, codec and bit rate, with its logo once loaded. Logos
// are asked for only for the rows the view draws. GUI thread.
#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QPixmap>

#include "stations/Station.h"

class LogoLoader;

class StationListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  StationListModel(LogoLoader* logos, QObject* parent);

  void setStations(QList<Station> stations);
  const Station* station(int row) const;

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // The second line of a row: tags, codec and bit rate, those the directory gives.
  static QString details(const Station& station);

 private:
  void logoLoaded(const QString& url, const QImage& logo);

  LogoLoader* logos_;
  QList<Station> stations_;
  QHash<QString, QPixmap> logoCache_;
  QPixmap blank_;
};
