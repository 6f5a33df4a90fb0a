// The TV list (sComboBox3 of the main window).
#include "catalogue/CatalogueRows.h"

namespace {

// media-hub.example carries rows 6, 8, 10, 11, 16, 17, 20, 24-27 (and radio rows 39-41, 53, 57, 61);
// media-lists.example carries rows 1, 4, 9, 13, 19 (and radio on port 8000).
constexpr RowText kRows[] = {
    {u"", u""},
    {u"1. Перший Національний",
     u"http://media-lists.example/player/tv_asx.php?h=5d41c9a08e2f4b7d93a6c0e1f27b8d34&t=1262304000&c=1tv"},
    {u"2. Культура ТВ", u"http://asx-tv.example/Kultura-EU.asx"},
    {u"3. O-TV Music", u"http://encoder.example/asxgen/wmtencoder/otv"},
    {u"4. HTH", u"http://media-lists.example/lists/ntn.asx"},  // Latin H, T, H
    {u"5. Ciті", u"http://citi-tv.example:80/"},               // Latin C and i
    {u"6. Гамма ТВ", u"mms://media-hub.example/gamma?WMContentBitrate=300000"},
    {u"7. Перший діловий", u"http://encoder.example/asxgen/wmtencoder/tv1.wmv"},
    {u"8. 1+1", u"http://media-hub.example/New_1PLUS1?WMContentBitrate=300000"},
    {u"9. Рада ТВ", u"http://media-lists.example/lists/rada.asx"},
    {u"10.Тоніс", u"http://media-hub.example/New_TONIS?WMContentBitrate=300000"},
    {u"11. Український бізнес канал", u"mms://media-hub.example/UBC?WMContentBitrate=300000"},
    {u"12. Утр", u"http://asx-tv.example/UTR-UA.asx"},
    {u"13. Новини 24", u"http://media-lists.example/lists/24.asx"},
    {u"14. CNL Україна", u"mms://cnl.example/cnl-ukr"},
    {u"15. Перший автомобільний", u"mms://autotv.example:8080/"},
    {u"16. Новий канал", u"http://media-hub.example/New_novy?WMContentBitrate=300000"},
    {u"17. СТБ", u"http://media-hub.example/New_STB?WMContentBitrate=300000"},
    {u"18. UBR", u"mms://ubr.example:554/ubr/"},
    {u"19. 5 канал", u"http://media-lists.example/lists/5tv.asx"},
    {u"20. ICTV", u"http://media-hub.example/New_ICTV?WMContentBitrate=300000"},
    {u"21. Impact TV", u"mms://faith-media.example/impact300"},
    {u"22. Гласс ТВ", u"http://glas.example/glas.asx"},
    {u"23. STAR TV", u"mms://startv.example/startv"},
    {u"24. КГТРК", u"http://media-hub.example/New_TONIS"},
    {u"25. Інтер", u"http://media-hub.example/New_INTER"},
    {u"26. Вінниця ТВ", u"mms://media-hub.example/VINNITSA?WMContentBitrate=300000"},
    {u"27. Академія ТВ", u"mms://media-hub.example/akademy?WMContentBitrate=300000"},
};

}  // namespace

std::span<const RowText> tvRows() { return kRows; }
