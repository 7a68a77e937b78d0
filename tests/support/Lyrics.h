// A few typical lyric lines in each language Palimar's encodings serve, and those lines as a song
// in that language's legacy encoding would hold them. Tests may include Qt: the bytes are made
// with Qt's encoder, the one real songs' bytes are checked against.
#pragma once
#include <QStringEncoder>
#include <string>
#include <vector>

namespace lyrics {

// One language's test data: name labels the sample in test traces, while encoding and index name
// the same encoding in two ways, and a test checks that EncodingName(index) equals encoding.
struct Sample {
  const char* name;
  // Encode hands this to QStringEncoder, so it must be a name Qt's converter knows; the lines'
  // bytes come from that converter.
  const char* encoding;  // as the converters name it
  // Each sample has its own value, from 0 to 20 across the list: 0 goes with "UTF-8" and 1 with
  // "windows-1252".
  int index;             // in the program's list of encodings
  // String literals, which live for the whole program. Encode reads each one with
  // QString::fromUtf8 before encoding it.
  std::vector<const char*> lines;  // UTF-8
  const char* typed;     // a character of the language that the encoding holds, UTF-8
};

// Built once, on the first call, as a function-local static. Every caller gets the same vector by
// const reference, so a test may keep references to its samples across calls.
inline const std::vector<Sample>& Samples() {
  static const std::vector<Sample> samples = {
      {"Japanese in Shift_JIS", "Shift_JIS", 2,
       {"さくら さくら", "やよいの空は", "見わたすかぎり", "かすみか雲か", "匂いぞ出ずる", "いざや いざや 見にゆかん"},
       "あ"},
      {"Japanese in EUC-JP", "EUC-JP", 3,
       {"さくら さくら", "やよいの空は", "見わたすかぎり", "かすみか雲か", "匂いぞ出ずる", "いざや いざや 見にゆかん"},
       "桜"},
      {"Chinese simplified in GB18030", "GB18030", 4,
       {"好一朵美丽的茉莉花", "芬芳美丽满枝桠", "又香又白人人夸", "让我来将你摘下", "送给别人家"}, "爱"},
      {"Chinese traditional in Big5", "Big5", 5,
       {"好一朵美麗的茉莉花", "芬芳美麗滿枝椏", "又香又白人人誇", "讓我來將你摘下", "送給別人家"}, "愛"},
      {"Korean in EUC-KR", "EUC-KR", 6,
       {"아리랑 아리랑 아라리요", "아리랑 고개로 넘어간다", "나를 버리고 가시는 님은", "십리도 못 가서 발병 난다"}, "한"},
      {"Russian in Windows-1251", "windows-1251", 7,
       {"Калинка, калинка, калинка моя!", "В саду ягода малинка, малинка моя!", "Ах, под сосною под зелёною",
        "Спать положите вы меня"},
       "Ж"},
      {"Polish in Windows-1250", "windows-1250", 8,
       {"Szła dzieweczka do laseczka, do zielonego", "Napotkała myśliwego, bardzo szwarnego",
        "Gdzie jest ta ulica, gdzie jest ten dom", "Gdzie jest ta dziewczyna, co kocham ją?"},
       "ź"},
      {"Greek in ISO-8859-7", "ISO-8859-7", 9,
       {"Σαν σήμερα χάρηκα μαζί σου τη ζωή μου", "Τα παιδιά του Πειραιά τραγουδούν",
        "Θάλασσα πλατιά, σ' αγαπώ και με πονάς", "Ένα το χελιδόνι κι η άνοιξη ακριβή"},
       "ψ"},
      {"French in Windows-1252", "windows-1252", 1,
       {"À la claire fontaine, m'en allant promener", "J'ai trouvé l'eau si belle que je m'y suis baigné",
        "Il y a longtemps que je t'aime, jamais je ne t'oublierai", "Sous les feuilles d'un chêne, je me suis fait sécher"},
       "ç"},
      {"Japanese and French in UTF-8", "UTF-8", 0,
       {"さくら さくら", "やよいの空は", "À la claire fontaine", "Je me suis fait sécher"}, "😀"},
      {"Russian in KOI8-R", "KOI8-R", 10,
       {"Ой, то не вечер, то не вечер", "Мне малым-мало спалось", "Мне малым-мало спалось,", "Ой, да во сне привиделось"},
       "Щ"},
      {"Ukrainian in KOI8-U", "KOI8-U", 11,
       {"Ніч яка місячна, зоряна, ясная", "Видно, хоч голки збирай", "Вийди, коханая, працею зморена",
        "Хоч на хвилиночку в гай, ґаздиня її чекає"},
       "ї"},
      {"Czech in ISO-8859-2", "ISO-8859-2", 12,
       {"Šla Nanynka do zelí, našla tam ťoulavou žábu", "Žluťoučký kůň úpěl ďábelské ódy",
        "Ach synku, synku, doma-li jsi, škoda že nejsi", "Ty ptáčku, ty ptáčku, ťuk ťuk, žije"},
       "ř"},
      {"Greek in Windows-1253", "windows-1253", 13,
       {"Άσπρη μέρα και για μας", "Άνοιξε το παράθυρο, Άννα μου", "Σαν τα ρόδα του Μαΐου", "Άδικα σε περίμενα"},
       "ω"},
      {"Turkish in Windows-1254", "windows-1254", 14,
       {"Üsküdar'a gider iken aldı da bir yağmur", "Kâtibimin setresi uzun, eteği çamur",
        "Kâtip uykudan uyanmış, gözleri mahmur", "Kâtip benim, ben kâtibin, el ne karışır"},
       "ş"},
      {"Hebrew in Windows-1255", "windows-1255", 15,
       {"הבה נגילה הבה נגילה ונשמחה", "הבה נרננה ונשמחה", "עורו עורו אחים עורו אחים בלב שמח",
        "ירושלים של זהב ושל נחושת ושל אור"},
       "ש"},
      {"Arabic in Windows-1256", "windows-1256", 16,
       {"يا ليل الصب متى غده", "أقيام الساعة موعده", "رقد السمار فأرقه", "أسف للبين يردده"}, "ب"},
      {"Lithuanian in Windows-1257", "windows-1257", 17,
       {"Lietuva, Tėvyne mūsų, tu didvyrių žeme", "Iš praeities Tavo sūnūs te stiprybę semia",
        "Tegul Tavo vaikai eina vien takais dorybės", "Tegul dirba Tavo naudai ir žmonių gėrybei"},
       "ų"},
      {"Vietnamese in Windows-1258", "windows-1258", 18,
       // Windows-1258 writes a tone as a combining mark after its letter.
       {"Qua cầu gió bay", "Người ơi người ở đừng về", "Trống cơm khéo vỗ nên bông", "Một bầy con nít lội sông đi tìm"},
       "ơ"},
      {"Hebrew in ISO-8859-8", "ISO-8859-8", 19,
       {"שיר השירים אשר לשלמה", "ישקני מנשיקות פיהו", "כי טובים דודיך מיין", "לריח שמניך טובים"}, "ל"},
      {"Thai in TIS-620", "windows-874", 20,
       {"ช้าง ช้าง ช้าง น้องเคยเห็นช้างหรือเปล่า", "ช้างมันตัวโตไม่เบา", "จมูกยาวยาว เรียกว่างวง",
        "มีเขี้ยวใต้งวง เรียกว่างา"},
       "ก"},
  };
  return samples;
}

// Turns one UTF-8 string into the bytes of the named encoding. Each call makes a fresh encoder, so
// no converter state carries over from one string to the next.
inline std::string Encode(const char* encoding, const char* utf8) {
  QStringEncoder enc(encoding);
  QByteArray b = enc.encode(QString::fromUtf8(utf8));
  // The size is passed explicitly, so a zero byte inside the encoded output is kept instead of
  // ending the string there.
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

// Gives the sample's lines in its own encoding, one string per line and in the same order, so
// Lines(s)[i] is what s.lines[i] becomes. Each call encodes the lines anew, and the result is
// never cached.
inline std::vector<std::string> Lines(const Sample& s) {
  std::vector<std::string> out;
  for (const char* line : s.lines) out.push_back(Encode(s.encoding, line));
  return out;
}

// 【サイト名】 ("site name") in Shift_JIS, as it shows as mojibake read as Windows-1252.
inline const std::string kSiteNameSjis = "\x81y\x83T\x83" "C\x83g\x96\xbc\x81z";

}  // namespace lyrics
