#include "register/TextEncoding.h"

#include "register/CodePage.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <cmath>

namespace armscore {

namespace {

const QByteArray Utf8Bom("\xEF\xBB\xBF");

// Russian as names and teams are written: common surnames, first names and
// patronymics, cities, clubs and the words of ranks and events. How often
// one letter follows another here is what makes a reading's Cyrillic usual
// or rare.
const char16_t SampleText[] =
    u"иванов смирнов кузнецов попов васильев петров соколов михайлов новиков фёдоров морозов волков алексеев "
    u"лебедев семёнов егоров павлов козлов степанов николаев орлов андреев макаров никитин захаров зайцев "
    u"соловьёв борисов яковлев григорьев романов воробьёв сергеев кузьмин фролов александров дмитриев королёв "
    u"гусев киселёв ильин максимов поляков сорокин виноградов ковалёв белов медведев антонов тарасов жуков "
    u"баранов филиппов комаров давыдов беляев герасимов богданов осипов сидоров матвеев титов марков миронов "
    u"крылов куликов карпов власов мельников денисов гаврилов тихонов казаков афанасьев данилов савельев "
    u"тимофеев фомин чернов абрамов мартынов ефимов федотов щербаков назаров калинин исаев чернышёв быков "
    u"маслов родионов коновалов лазарев воронин климов филатов пономарёв голубев кудрявцев прохоров наумов "
    u"потапов журавлёв овчинников трофимов леонов соболев ермаков колесников гончаров емельянов никифоров "
    u"грачёв котов гришин ефремов архипов громов кириллов малышев панов моисеев румянцев акимов кондратьев "
    u"бирюков горбунов анисимов ерёмин тихомиров галкин лукьянов михеев скворцов юдин белоусов нестеров "
    u"симонов прокофьев харитонов князев цветков левин митрофанов воронов аксёнов мальцев логинов горшков "
    u"савин краснов майоров демидов елисеев рыбаков сафонов плотников хохлов фадеев молчанов игнатов литвинов "
    u"ершов ушаков дементьев рябов мухин калашников леонтьев лобанов корнеев евдокимов бородин платонов "
    u"некрасов балашов бобров жданов блинов коротков муравьёв крюков богомолов дроздов лавров зуев петухов "
    u"ларин никулин серов зотов устинов фокин самойлов константинов сахаров шишкин черкасов чистяков носов "
    u"спиридонов авдеев воронцов зверев нечаев седов фирсов головин терехов ульянов шестаков агеев гордеев "
    u"пахомов зимин широков ларионов сазонов суворов корнилов любимов львов горбачёв лукин токарев шилов "
    u"покровский бочаров никольский березин зубков трифонов круглов третьяков рожков шмелёв лаптев зорин "
    u"уткин столяров ткачёв антипов свиридов кулаков гуляев бондарев рыжов субботин шубин щукин лосев лапин "
    u"исаков коровин козырев русаков крючков булгаков сычёв синицын шевченко коваленко бондаренко ткаченко "
    u"кравченко олейник мельник ким пак цой ли хан юсупов ахмедов алиев гусейнов мамедов исмаилов абрамян "
    u"саркисян петросян хабибуллин галиев сафин зарипов эрдниев щербина дьячков вьюгин объедков подъячев "
    u"александр алексей анатолий андрей антон аркадий арсений артём богдан борис вадим валентин валерий "
    u"василий виктор виталий владимир владислав всеволод вячеслав геннадий георгий глеб григорий даниил "
    u"денис дмитрий евгений егор иван игорь илья кирилл константин лев леонид максим матвей михаил никита "
    u"николай олег павел пётр роман руслан сергей станислав степан тимофей тимур фёдор юрий ярослав эдуард "
    u"эльдар айдар ринат анна анастасия алина валентина валерия вера виктория галина дарья евгения екатерина "
    u"елена елизавета ирина кристина ксения лариса любовь людмила маргарита марина мария надежда наталья нина "
    u"оксана ольга полина светлана софья татьяна юлия яна эльвира "
    u"александрович алексеевич андреевич иванович петрович сергеевич владимирович викторович николаевич "
    u"михайлович дмитриевич юрьевич игоревич олегович александровна сергеевна ивановна петровна андреевна "
    u"москва петербург новосибирск екатеринбург казань челябинск омск самара ростов уфа красноярск пермь "
    u"воронеж волгоград краснодар саратов тюмень тольятти ижевск барнаул ульяновск иркутск хабаровск ярославль "
    u"владивосток махачкала томск оренбург кемерово рязань астрахань пенза липецк тула киров чебоксары "
    u"калининград брянск курск иваново тверь ставрополь белгород сочи якутск мурманск вологда архангельск "
    u"динамо спартак локомотив торпедо зенит витязь титан богатырь сибирь урал север восток юность олимп факел "
    u"медведь белый красный звезда команда клуб сборная область край республика город спортивная школа "
    u"армрестлинг мастер спорта международного класса кандидат разряд первый второй третий юношеский кубок "
    u"чемпионат первенство россии правая левая рука открытый турнир памяти героя";

// Letters as the model counts them: а..я as 0..31, ё 32, any other
// Cyrillic letter 33, a word's edge 34.
constexpr int OtherLetter = 33, Edge = 34, Symbols = 35;

int letterIndex(char32_t c)
{
    const char32_t lower = QChar::toLower(c);
    if (lower >= 0x0430 && lower <= 0x044F)
        return int(lower - 0x0430);
    if (lower == 0x0451)
        return 32;
    return OtherLetter;
}

// -log2 of the chance of each letter after each other one, from the sample,
// smoothed so that nothing is impossible; and the average over the sample.
struct LetterPairs {
    std::array<std::array<double, Symbols>, Symbols> bits{};
    double perStep = 0;
};

const LetterPairs &letterPairs()
{
    static const LetterPairs pairs = [] {
        std::array<std::array<double, Symbols>, Symbols> counts{};
        int previous = Edge;
        const QString sample = QString::fromUtf16(SampleText);
        for (const QChar c : sample) {
            const int index = c == QLatin1Char(' ') ? Edge : letterIndex(c.unicode());
            if (!(index == Edge && previous == Edge))
                counts[size_t(previous)][size_t(index)] += 1;
            previous = index;
        }
        counts[size_t(previous)][Edge] += 1;
        LetterPairs out;
        double total = 0, steps = 0;
        for (int a = 0; a < Symbols; ++a) {
            double row = 0;
            for (int b = 0; b < Symbols; ++b)
                row += counts[size_t(a)][size_t(b)];
            for (int b = 0; b < Symbols; ++b) {
                const double p = (counts[size_t(a)][size_t(b)] + 0.1) / (row + 0.1 * Symbols);
                out.bits[size_t(a)][size_t(b)] = -std::log2(p);
                total += counts[size_t(a)][size_t(b)] * out.bits[size_t(a)][size_t(b)];
                steps += counts[size_t(a)][size_t(b)];
            }
        }
        out.perStep = total / steps;
        return out;
    }();
    return pairs;
}

// Letters of the Cyrillic alphabets besides Russian that names are written
// with: Ukrainian, Belarusian and Kazakh ones, and (rarer in a hall of
// pullers) Serbian and Macedonian ones.
const QString OtherCyrillic = QStringLiteral("ЄІЇҐЎӘҒҚҢӨҰҮҺєіїґўәғқңөұүһ");
const QString RareCyrillic = QStringLiteral("ЂЈЉЊЋЏЅЃЌђјљњћџѕѓќ");
// Letters beyond Latin-1 that European and Turkic names are written with.
const QString CommonLatin =
    QStringLiteral("ĀāĂăĄąĆćČčĎďĐđĒēĖėĘęĚěĞğĢģĪīĮįİıĶķĻļĽľŁłŃńŅņŇňŐőŒœŔŕŘřŚśŞşŠšŢţŤťŪūŮůŰűŲųŸŹźŻżŽžȘșȚțƏə");

struct Weight {
    int garbage = 0;   // characters no list of names holds
    int odd = 0;       // what counts against a reading, in small steps
    int badCase = 0;   // letters of Cyrillic words capitalised as no name is
    int misspelt = 0;  // Cyrillic words that Russian spelling does not allow
    int letters = 0;   // Cyrillic letters in words of two letters or more
    int visible = 0;   // characters other than blanks
    double bits = 0;   // how much rarer its Cyrillic letter pairs are than usual, in bits
};

bool isRussian(char32_t c)
{
    return (c >= 0x0410 && c <= 0x044F) || c == 0x0401 || c == 0x0451;
}

bool isGarbage(char32_t c)
{
    if (c == '\t' || c == '\r' || c == '\n')
        return false;
    if (c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0xFFFD)
        return true;
    if (c >= 0x2500 && c <= 0x259F) // box drawing, blocks and shades
        return true;
    switch (QChar::category(c)) {
    case QChar::Other_NotAssigned:
    case QChar::Other_PrivateUse:
    case QChar::Other_Surrogate: return true;
    default: return false;
    }
}

// The cost of one letter that is neither ASCII nor Russian.
int letterCost(char32_t c)
{
    const QChar::Script script = QChar::script(c);
    if (script == QChar::Script_Cyrillic) {
        const QChar letter(char16_t(c <= 0xFFFF ? c : 0));
        return OtherCyrillic.contains(letter) ? 1 : RareCyrillic.contains(letter) ? 2 : 3;
    }
    if (script == QChar::Script_Latin) {
        if (c >= 0xC0 && c <= 0xFF)
            return 1;
        return c <= 0xFFFF && CommonLatin.contains(QChar(char16_t(c))) ? 1 : 3;
    }
    return 1; // Greek, Georgian, Armenian...: rare in a list, but letters
}

// Dashes, quotes and the number sign that teams and names are written with.
bool isCommonPunctuation(char32_t c)
{
    switch (c) {
    case 0x00AB: case 0x00BB: case 0x2013: case 0x2014: case 0x2018: case 0x2019:
    case 0x201C: case 0x201D: case 0x201E: case 0x2026: case 0x2116: return true;
    default: return false;
    }
}

bool isRussianVowel(char32_t lower)
{
    return QStringView(u"аеёиоуыэюя").contains(QChar(char16_t(lower)));
}

// A word's letters: capitalised, all upper or all lower case is how names
// are written, and Russian spelling holds (no word begins with ь, ъ or ы,
// and neither ь nor ъ follows a vowel); anything else counts against the
// reading.
void weighWord(const std::u32string &word, Weight &w)
{
    int cyrillic = 0, upper = 0, lower = 0;
    bool firstUpper = false, restLower = true, misspelt = false;
    char32_t previous = 0; // the last Cyrillic letter, in lower case
    int previousIndex = Edge;
    const LetterPairs &pairs = letterPairs();
    QChar::Script wordScript = QChar::Script_Unknown;
    bool mixed = false;
    double bits = 0;
    for (size_t i = 0; i < word.size(); ++i) {
        const char32_t c = word[i];
        if (!QChar::isLetter(c))
            continue;
        const QChar::Script script = QChar::script(c);
        if (script != QChar::Script_Common && script != QChar::Script_Inherited) {
            if (wordScript == QChar::Script_Unknown)
                wordScript = script;
            else if (script != wordScript)
                mixed = true;
        }
        if (script != QChar::Script_Cyrillic)
            continue;
        const bool isUpper = QChar::isUpper(c);
        const char32_t folded = QChar::toLower(c);
        if (cyrillic == 0 && (folded == U'ь' || folded == U'ъ' || folded == U'ы'))
            misspelt = true;
        if ((folded == U'ь' || folded == U'ъ') && previous != 0 && isRussianVowel(previous))
            misspelt = true;
        previous = folded;
        if (cyrillic == 0)
            firstUpper = isUpper;
        else if (isUpper)
            restLower = false;
        ++cyrillic;
        upper += isUpper;
        lower += !isUpper;
        const int index = letterIndex(c);
        bits += pairs.bits[size_t(previousIndex)][size_t(index)] - pairs.perStep;
        previousIndex = index;
    }
    bits += pairs.bits[size_t(previousIndex)][Edge] - pairs.perStep;
    if (mixed)
        w.odd += 5;
    if (cyrillic >= 2) {
        w.letters += cyrillic;
        // Short words of one case are often abbreviations ("КМС", "ЦСКА"):
        // their letters follow no spelling.
        if (!((upper == cyrillic || lower == cyrillic) && cyrillic <= 4))
            w.bits += bits;
        const bool nameLike = upper == cyrillic || lower == cyrillic || (firstUpper && restLower);
        // A word of n letters capitalised so by chance: about 1 in 2^n.
        w.badCase += nameLike ? 0 : cyrillic;
        w.misspelt += misspelt;
    }
}

Weight weigh(const QString &text)
{
    Weight w;
    const std::u32string all = text.toStdU32String();
    std::u32string word;
    auto endWord = [&] {
        weighWord(word, w);
        word.clear();
    };
    for (size_t i = 0; i < all.size(); ++i) {
        const char32_t c = all[i];
        if (c == '\t' || c == '\r' || c == '\n' || QChar::isSpace(c)) {
            endWord();
            continue;
        }
        ++w.visible;
        word.push_back(c);
        if (c < 0x80) {
            if (c < 0x20 || c == 0x7F)
                ++w.garbage;
            continue;
        }
        if (isGarbage(c)) {
            ++w.garbage;
            continue;
        }
        if (QChar::isLetter(c)) {
            if (!isRussian(c))
                w.odd += letterCost(c);
            continue;
        }
        const QChar::Category category = QChar::category(c);
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining)
            w.odd += 1;
        else if (category == QChar::Other_Format)
            w.odd += 2; // a zero-width space and the like
        else if (isCommonPunctuation(c)) {
            const bool between = i > 0 && i + 1 < all.size() && QChar::isLetter(all[i - 1]) && QChar::isLetter(all[i + 1]);
            w.odd += between ? 3 : 1;
        } else {
            w.odd += 3; // other symbols and punctuation
        }
    }
    endWord();
    return w;
}

// What a reading's shape costs: the first comparison, between UTF-8 and the
// one-byte code pages, where the letters read differ in number.
int shapeCost(const Weight &w)
{
    return 10 * w.garbage + w.odd + w.badCase;
}

// The same with the letters' rarity: one-byte code pages read the same bytes
// as as many letters, and the more usual letters win.
double fullCost(const Weight &w)
{
    return shapeCost(w) + 4 * w.misspelt + w.bits;
}

// Another code page is taken over Windows-1251 only with this much less cost,
// in bits, and on at least this many letters.
constexpr double Margin = 8;
constexpr int LeastLetters = 4;

std::optional<QString> strictUtf8(QByteArrayView bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}


} // namespace

QString encodingsTried()
{
    return QStringLiteral("UTF-8, Windows-1251, KOI8-R, IBM866");
}

DecodedText decodeByEvidence(const QByteArray &bytes)
{
    DecodedText out;
    // The mark says UTF-8: bytes after it that are no UTF-8 are damage, not
    // another code page.
    if (bytes.startsWith(Utf8Bom)) {
        out.markedUtf8 = true;
        out.encoding = TextEncoding::Utf8;
        out.text = strictUtf8(QByteArrayView(bytes).sliced(Utf8Bom.size()));
        return out;
    }

    struct Reading {
        TextEncoding encoding;
        QString text;
        Weight weight;
    };
    auto read = [&](TextEncoding encoding, CodePage codePage) {
        Reading r{encoding, decodeCodePage(codePage, bytes), {}};
        r.weight = weigh(r.text);
        return r;
    };
    Reading best = read(TextEncoding::Windows1251, CodePage::Windows1251);
    const bool ascii = std::all_of(bytes.cbegin(), bytes.cend(), [](char c) { return uchar(c) < 0x80; });
    if (!ascii) {
        // Another code page of Cyrillic wins only on clear evidence: names
        // written as names in it, and much more usual letters.
        for (const auto &[encoding, codePage] :
             {std::pair{TextEncoding::Koi8R, CodePage::Koi8R}, std::pair{TextEncoding::Ibm866, CodePage::Ibm866}}) {
            const Reading other = read(encoding, codePage);
            const Weight &o = other.weight;
            const Weight &b = best.weight;
            if (o.badCase != 0 || o.misspelt != 0)
                continue;
            const int symbolsOther = 10 * o.garbage + o.odd, symbolsBest = 10 * b.garbage + b.odd;
            // Symbols where the other reading has letters: evidence enough.
            // Letters only: they must be many and much more usual.
            const bool better = symbolsBest > 0 ? shapeCost(o) < shapeCost(b)
                                                : symbolsOther == 0 && o.letters >= LeastLetters &&
                                                      fullCost(o) + Margin < fullCost(b);
            if (better)
                best = other;
        }
        // Valid UTF-8 that reads as names is UTF-8; on a tie the one-byte
        // reading holds (a Windows-1251 list whose bytes happen to be UTF-8).
        if (const std::optional<QString> utf8 = strictUtf8(bytes)) {
            const Weight u = weigh(*utf8);
            if (shapeCost(u) < shapeCost(best.weight))
                best = {TextEncoding::Utf8, *utf8, u};
        }
    }
    // More junk than a stray character: no reading is a list of names.
    const Weight &w = best.weight;
    if (w.garbage > 0 && 4 * w.garbage >= w.visible) {
        out.encoding = best.encoding;
        return out;
    }
    out.encoding = best.encoding;
    out.text = best.text;
    return out;
}

} // namespace armscore
