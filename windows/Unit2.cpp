/*
 * Builds the settings window. A two-tab page control holds the skin list and the opacity slider on
 * its first tab and the three option boxes on its second. Below it sits a group with the logo, a
 * warning and the save and cancel buttons. The constructor makes the tab sheets before the build
 * steps, which parent their widgets to them, and calls wireHandlers last, once every control it
 * connects exists.
 */
#include "windows/Unit2.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QSlider>
#include <QStandardItemModel>
#include <QTabWidget>

#include "platform/Controls.h"
#include "skins/SkinTable.h"

TForm2* Form2 = nullptr;

namespace {

// The window's caption is "Налаштування", with a 385 by 432 size at a fixed spot and a single
// frame. The rules center the caption, hide the application icon, move the window by its outline
// and snap it to the screen's edges.
const Form::Design kDesign{QStringLiteral("Налаштування"),
                           QSize(385, 432),
                           QPoint(821, 273),
                           Form::Frame::Single,
                           false,
                           QColor(),
                           FrameRules{.captionAlignment = Qt::AlignHCenter,
                                      .showAppIcon = false,
                                      .outlineMove = true,
                                      .screenSnap = true,
                                      .useGlobalColor = true}};

// Makes one option box in the parent's coordinates. The parent owns and deletes it, and the object
// name lets it be found by name.
QCheckBox* checkBox(QWidget* parent, const char* name, const QString& caption, const QString& hint, QRect geometry) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(QLatin1String(name));
  box->setFont(fonts::arial(9));
  box->setToolTip(hint);
  box->setGeometry(geometry);
  return box;
}

}  // namespace

TForm2::TForm2() : Form(kDesign) {
  setFont(fonts::msSansSerif8());
  setAttribute(Qt::WA_AlwaysShowToolTips);

  sPageControl1 = new QTabWidget(client());
  sPageControl1->setObjectName("sPageControl1");
  sPageControl1->setGeometry(8, 8, 369, 313);
  sTabSheet1 = new QWidget;
  sTabSheet1->setObjectName("sTabSheet1");
  sTabSheet2 = new QWidget;
  sTabSheet2->setObjectName("sTabSheet2");
  sPageControl1->addTab(sTabSheet1, QStringLiteral("Інтерфейс"));
  sPageControl1->addTab(sTabSheet2, QStringLiteral("Управління"));
  // The window opens on "Управління", the second tab, though "Інтерфейс" is added first.
  sPageControl1->setCurrentWidget(sTabSheet2);

  buildInterfaceTab();
  buildControlTab();
  buildButtonsGroup();
  wireHandlers();
}

void TForm2::buildInterfaceTab() {
  sGroupBox1 = groupBox(sTabSheet1, "sGroupBox1", QStringLiteral("Скін"), QRect(0, 8, 169, 57));
  sComboBox1 = new QComboBox(sGroupBox1);
  sComboBox1->setObjectName("sComboBox1");
  sComboBox1->setGeometry(8, 24, 153, 23);
  sComboBox1->setFont(fonts::arial(9));
  // The text field takes typing too; only a selected row counts.
  sComboBox1->setEditable(true);
  sComboBox1->setInsertPolicy(QComboBox::NoInsert);
  // The combo box owns this model and uses it in place of its default one, so each row can get its
  // own 15-pixel height.
  auto* model = new QStandardItemModel(sComboBox1);
  // Row 0 is blank; rows 1 to 4 are the skins, in the table's order.
  QStringList rows = {QString()};
  for (const skins::SkinEntry& skin : skins::table()) rows.append(skin.caption);
  for (const QString& row : rows) {
    auto* item = new QStandardItem(row);
    item->setSizeHint(QSize(0, 15));
    model->appendRow(item);
  }
  sComboBox1->setModel(model);
  // Five rows show before the list scrolls.
  sComboBox1->setMaxVisibleItems(5);
  // No row is selected at first, so the save handler sees -1 and leaves the skin alone unless a
  // row is picked.
  sComboBox1->setCurrentIndex(-1);

  sGroupBox3 = groupBox(sTabSheet1, "sGroupBox3", QStringLiteral("Прозорість"), QRect(176, 8, 169, 57));
  sTrackBar1 = new QSlider(Qt::Horizontal, sGroupBox3);
  sTrackBar1->setObjectName("sTrackBar1");
  sTrackBar1->setGeometry(8, 16, 150, 17);
  // Opacity is an alpha from 0 to 255. At 130 the window is about 51 percent opaque and at 255
  // fully opaque, so this slider can never make the main window less than about half visible.
  sTrackBar1->setRange(130, 255);
  // This runs before wireHandlers connects the slider, so it changes no window's opacity, and
  // sLabel1 stays empty until the first move.
  sTrackBar1->setValue(130);
  sLabel1 = new QLabel(sGroupBox3);
  sLabel1->setObjectName("sLabel1");
  sLabel1->setFont(fonts::arial(8));
  sLabel1->move(16, 32);
  sLabel1->adjustSize();
}

void TForm2::buildControlTab() {
  // Top to bottom, and in the Tab order: snapping, tray, stay on top.
  sCheckBox3 = checkBox(sTabSheet2, "sCheckBox3", QStringLiteral("\"Клеїтися\" до краю екрану."),
                        QStringLiteral("Програма буде прилягати до краю екрану"), QRect(0, 0, 177, 21));
  sCheckBox2 = checkBox(sTabSheet2, "sCheckBox2", QStringLiteral("Автоматично згортати в трей"),
                        QStringLiteral("При нажатті на кнопку \"Згорнути\" програма сховається до трею!"),
                        QRect(0, 20, 188, 21));
  sCheckBox1 = checkBox(sTabSheet2, "sCheckBox1", QStringLiteral("Поверх всіх вікон"),
                        QStringLiteral("Програма буде відображатися поверх всіх вікон"), QRect(0, 44, 122, 21));
  setTabOrder(sCheckBox3, sCheckBox2);
  setTabOrder(sCheckBox2, sCheckBox1);
}

void TForm2::buildButtonsGroup() {
  // An untitled group below the page control, which ends at y 321 (8 plus 313).
  sGroupBox4 = groupBox(client(), "sGroupBox4", {}, QRect(8, 328, 369, 97));
  Image1 = new TImage(sGroupBox4);
  Image1->setObjectName("Image1");
  Image1->setGeometry(10, 29, 60, 60);
  Image1->setPicture(QStringLiteral(":/pictures/logo.svg"));
  Label1 = new QLabel(QStringLiteral("Увага, при збереженні настройок, може обірватися трансляція!"), sGroupBox4);
  Label1->setObjectName("Label1");
  Label1->setGeometry(36, 11, 325, 13);
  sBitBtn1 = pictureButton(sGroupBox4, "sBitBtn1", "btn_save", QStringLiteral("Зберегти налаштуваня та вийти"),
                           QRect(160, 40, 97, 33), QSize(32, 32), QStringLiteral("Зберегти"));
  sBitBtn2 = pictureButton(sGroupBox4, "sBitBtn2", "btn_cancel", QStringLiteral("Відмінити та вийти"),
                           QRect(264, 40, 97, 33), QSize(32, 32), QStringLiteral("Відмінити"));
  for (TsBitBtn* button : {sBitBtn1, sBitBtn2}) {
    button->setFont(fonts::arial(8));
    // Neither button answers Enter or Escape by itself.
    button->setAutoDefault(false);
    button->setDefault(false);
  }
}
