// The web-camera list (sComboBox1 of the main window).
#include "catalogue/CatalogueRows.h"

namespace {

constexpr RowText kRows[] = {
    {u"", u""},
    {u"1. Новомосковськ: центр міста", u"http://cpm-cams.example/CPM7Cam"},
    {u"2. Iвано-Франкiвськ: Вiчовий майдан", u"http://frankivsk-cam.example:80/"},  // Latin I, i, i
    {u"3. Севастополь: центр міста", u"http://sevastopol-cam.example/cam.asf"},
    {u"4. Хаpкiв: краєвид", u"mms://cpm-cams.example/CPM1Cam"},                                    // Latin p and i
    {u"5. Чеpнiгiв: Червона площа", u"http://chernihiv-square.example:80/chr03.asf"},              // Latin p, i, i
    {u"6. Чеpнiгiв: Проспекти Миру і Перемоги", u"http://chernihiv-avenue.example:80/chr01.asf"},  // Latin p, i, i
    {u"7. Одеса: Думська площа", u"http://odesa-cams.example:6001/"},
    {u"8. Одеса: Приморский бульвар", u"http://odesa-cams.example:6002/"},
    {u"9. Одеса: Італійський бульвар", u"http://odesa-view.example:4229/"},
    {u"10. Одеса: Куливе поле", u"http://odesa-view.example:4228/"},
    {u"11. Одеса: Морський вокзал", u"http://odesa-cams.example:6003/"},
};

}  // namespace

std::span<const RowText> cameraRows() { return kRows; }
