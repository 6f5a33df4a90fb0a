// The elite channels window's two lists: a label and an elite page's file name per row.
#include "catalogue/CatalogueRows.h"

namespace {

// Row i of this table is row i of the elite list, with row 0 blank; the trailing comments mark
// which look-alike letters in a label are Cyrillic and which Latin.
constexpr RowText kElite[] = {
    {u"", u""},
    {u"Мегаспорт", u"megasport.htm"},
    {u"Спорт 1", u"sport1.htm"},
    {u"Спорт 2", u"sport2.htm"},
    {u"ТЕТ", u"tet.htm"},
    {u"ТРК Україна", u"trkua.htm"},
    {u"К1", u"k1.htm"},  // Cyrillic К
    {u"К2", u"k2.htm"},  // Cyrillic К
    {u"Антена Плюс", u"antena.htm"},
    {u"M1", u"m1.htm"},  // Latin M
    {u"Київська Русь", u"kievrus.htm"},
    {u"Maxxi TV", u"maxx.htm"},
    {u"Меню ТВ", u"menu.htm"},
    {u"OK", u"ok.htm"},  // Latin
    {u"MTV Україна", u"mtv.htm"},
    {u"Ентер фільм", u"efilm.htm"},
    {u"Кіно", u"kino.htm"},
    {u"ТРК Київ", u"trkkiev.htm"},
    {u"100% NEWS", u"100news.htm"},
};

// Same layout as kElite: the blank row 0, then 19 rows, each a label and an elite page's file
// name.
constexpr RowText kReserve[] = {
    {u"", u""},
    {u"Новини 24", u"24news.htm"},
    {u"5 Канал", u"5chan.htm"},
    {u"CNL Україна", u"cnlua.htm"},
    {u"ICTV", u"ictv.htm"},
    {u"Gamma TV", u"gamma.htm"},
    {u"Глас TV", u"glas.htm"},
    {u"Інтер", u"inter.htm"},
    {u"Культура", u"kultura.htm"},
    {u"НТН", u"ntn.htm"},  // Cyrillic
    {u"Новий канал", u"novy.htm"},
    {u"1-ий автомобільний", u"1auto.htm"},
    {u"1-ий діловий", u"1dil.htm"},
    {u"Рада", u"rada.htm"},
    {u"Сіті", u"citi.htm"},
    {u"СТБ", u"stb.htm"},
    {u"Тоніс", u"tonis.htm"},
    {u"УТ 1", u"ut1.htm"},
    {u"УТР", u"utr.htm"},
    {u"Український Бізнес Канал (UBC)", u"ubr.htm"},
};

}  // namespace

// Each span covers its whole array, blank row included, and refers to namespace-scope constexpr
// data, so it stays valid for the whole run.
std::span<const RowText> eliteRows() { return kElite; }
std::span<const RowText> reserveRows() { return kReserve; }
