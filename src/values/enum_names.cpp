/*
 * Holds the name tables of the enumerations that XML files name by text, and builds `REnum` for
 * each of them. A name's position in its table is its member's number: `GetName` indexes the table
 * with the member, and `FromName` hashes the same table and returns the position it finds. Only
 * the length of a table is checked against `Count`, so two swapped names still compile, but each
 * then stands for the other's member. The specialisations must precede the instantiations at the
 * end, which read them. The hash keeps a view of the table, which works because the tables live as
 * long as the program.
 */
#include "values/enum_names.h"

#include "core/thread_priority.h"
#include "values/enum_table.h"
#include "values/locale.h"

// clang-format off
template <>
inline constexpr const char* kEnumNames<RColorOp>[] = {
    "None", "Alphablend", "Modulate", "Copy", "Overlay", "Color", "Invert", "Add", "Subtract", "Lighten", "Darken",
    "Difference", "IncContrast", "DecContrast", "LightenByContrast", "DarkenByContrast", "AddAndOverflow",
};

/// "yyy" and "xxx" fill the horizontal code that no alignment uses.
template <>
inline constexpr const char* kEnumNames<RAlignment>[] = {
    "center,center", "left,center", "right,center", "yyy", "center,top", "left,top", "right,top", "xxx",
    "center,bottom", "left,bottom", "right,bottom",
};

// The positions make `Pattern`, 3, the bits of `HPattern`, 1, and `VPattern`, 2, together. A name
// put between them would break that.
template <>
inline constexpr const char* kEnumNames<RBitmapFill>[] = {"Stretch", "HPattern", "VPattern", "Pattern"};

// No complaint is specialised for this enumeration, so an unknown name such as "warning" gives
// number 0, `Yes`, and does not throw.
template <>
inline constexpr const char* kEnumNames<RStdBitmap>[] = {"yes", "no", "notice", "question", "exclamation"};

// The first entry doubles as the fallback: an empty or unknown font name gives `Normal`. Whatever
// is moved to the front takes over that role.
template <>
inline constexpr const char* kEnumNames<RStdFont>[] = {
    "normal", "bold", "italic", "small", "large1", "large2", "large3", "large4",
};

// An unknown colour gives `Text`, which a caller cannot tell from a file that really says "text".
template <>
inline constexpr const char* kEnumNames<RStdColor>[] = {"text", "shape", "highlight", "light", "dark", "red", "green", "blue"};

// These numbers are not those of `RAlignment`: here `Left` is 0 and `Center` is 1, there `Center`
// is 0 and `Left` is 1. A cast between the two would swap them.
template <>
inline constexpr const char* kEnumNames<RHorizontalObjectLayout>[] = {"Left", "Center", "Right"};

// An empty name gives `Top` here, while an empty `RAlignment` centres.
template <>
inline constexpr const char* kEnumNames<RVerticalObjectLayout>[] = {"Top", "Center", "Bottom"};

// An empty or unknown name gives number 0, which bears the name "Idle" and not "Normal", number 3.
// The enumeration belongs to the core layer, so a priority added there stops this file from
// compiling until it has a name here.
template <>
inline constexpr const char* kEnumNames<RThreadPriority>[] = {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"};

// These names contain spaces that the members' identifiers lack, and the lookup ignores case but
// not spaces. "full RANGE" gives `FullRange`, but "FullRange" matches nothing and so gives
// `UpAndDown`.
template <>
inline constexpr const char* kEnumNames<RRangeMode>[] = {"Up and down", "Full range", "Up only", "Down only", "Interval"};

// "On/Off" and "Switch" each begin a longer name as well. That is unambiguous because the lookup
// compares whole names, even where the hash of their first characters is the same.
template <>
inline constexpr const char* kEnumNames<RNoteControllerMode>[] = {
    "Linear", "Logarithmic", "On/Off", "On/Off (all octaves)", "Switch", "Switch (all octaves)",
};

// "Left + Right" and "Left + Right (neg)" agree in their first 12 characters, so a hash over no
// more than 12 gives both the same home slot, and the chain of that slot tells them apart.
template <>
inline constexpr const char* kEnumNames<RChannelMode>[] = {
    "Left + Right", "Left", "Right", "Mono", "Stereo", "Mono + Stereo", "Left + Right (neg)", "Surround",
};

template <>
inline constexpr const char* kEnumNames<REditorMode>[] = {"Sliders", "Knobs", "Buttons"};

// The three "Mode" names differ only in their sixth character. Any shorter prefix gives them one
// home slot, which the choice of the prefix length weighs as two collisions.
template <>
inline constexpr const char* kEnumNames<REnvelopeControlType>[] = {
    "Mode 1", "Mode 2", "Mode 3", "Free 1", "Double 1", "Smooth 1", "Smooth 2", "Stairs", "Pulses", "Saw", "Triangles",
    "Sines",
};

// "Mode 1" and "Mode 2" also occur in the table above. They do not clash, as each enumeration has
// its own table and its own hash.
template <>
inline constexpr const char* kEnumNames<REnvelopeSmoothingType>[] = {"Mode 1", "Mode 2"};

// The smallest tables show that slots do not follow the order of names. With a prefix of one
// character, 'n' hashes to 551 and 'h' to 521, both odd, so both names have home slot 1 of 2.
// "Normal" takes it, and "Harmonics" goes to slot 0 and is chained to slot 1.
template <>
inline constexpr const char* kEnumNames<RSignalGeneratorMode>[] = {"Normal", "Harmonics"};

// `GetName` returns these lower-case spellings, but "AlphaEnabled" is found as well and gives
// number 10.
template <>
inline constexpr const char* kEnumNames<RStyleMetric>[] = {
    "deflayoutspace", "scrollerlayoutspace", "xspaceinrcontent", "yspaceinrcontent", "xborderinrcontent",
    "yborderinrcontent", "defaultlistboxitemheight", "listboxitemcheckboxsize", "defaulttreeitemheight",
    "treeitemcheckboxsize", "alphaenabled", "alphadisabled", "tabsetleftsize", "tabsetrightsize", "tabsetoverlapsize",
    "menubarleftsize", "menubarrightsize", "menubaroverlapsize", "checkboxiconsize", "maxstdiconsizex",
    "maxstdiconsizey", "maxstdbitmapsizex", "maxstdbitmapsizey", "hsplittersize", "vsplittersize", "windowbordersizex",
    "windowbordersizey",
};

// "help" stands at position 20, so `FromName("help")` gives `Help`. "default" is an ordinary icon,
// number 30; an unknown name gives the first one, `Left`.
template <>
inline constexpr const char* kEnumNames<RStdIcon>[] = {
    "left", "right", "up", "down", "add", "delete", "moveup", "movedown", "duplicate", "report", "list", "eye", "plus",
    "minus", "mul", "div", "close", "maximize", "unmaximize", "minimize", "help", "collapse", "load", "save", "saveas",
    "deletefile", "directory", "directoryup", "cancel", "ok", "default", "enable", "pencil", "selector", "eraser",
    "arrow", "clipboardcopy", "clipboardpaste", "process", "play", "pause", "zoomin", "zoomout", "zoomdefault",
    "bullet1", "bullet2", "bullet3", "checkboxoff", "checkboxon", "checkboxgrayed", "www", "mail", "phone",
};

// An unknown language quietly becomes `Default`. "Interlingua" and "Interlingue" differ only in
// their last character, so a misspelt table entry here is easy to miss: the compiler checks the
// count, not the text.
template <>
inline constexpr const char* kEnumNames<RLocale::Language>[] = {
    "Default", "C", "Abkhazian", "Afan", "Afar", "Afrikaans", "Albanian", "Amharic", "Arabic", "Armenian", "Assamese",
    "Aymara", "Azerbaijani", "Bashkir", "Basque", "Bengali", "Bhutani", "Bihari", "Bislama", "Breton", "Bulgarian",
    "Burmese", "Byelorussian", "Cambodian", "Catalan", "Chinese", "Corsican", "Croatian", "Czech", "Danish", "Dutch",
    "English", "Esperanto", "Estonian", "Faroese", "Fiji", "Finnish", "French", "Frisian", "Gaelic", "Galician",
    "Georgian", "German", "Greek", "Greenlandic", "Guarani", "Gujarati", "Hausa", "Hebrew", "Hindi", "Hungarian",
    "Icelandic", "Indonesian", "Interlingua", "Interlingue", "Inuktitut", "Inupiak", "Irish", "Italian", "Japanese",
    "Javanese", "Kannada", "Kashmiri", "Kazakh", "Kinyarwanda", "Kirghiz", "Korean", "Kurdish", "Kurundi", "Laothian",
    "Latin", "Latvian", "Lingala", "Lithuanian", "Macedonian", "Malagasy", "Malay", "Malayalam", "Maltese", "Maori",
    "Marathi", "Moldavian", "Mongolian", "Nauru", "Nepali", "Norwegian", "Occitan", "Oriya", "Pashto", "Persian",
    "Polish", "Portuguese", "Punjabi", "Quechua", "RhaetoRomance", "Romanian", "Russian", "Samoan", "Sangho",
    "Sanskrit", "Serbian", "SerboCroatian", "Sesotho", "Setswana", "Shona", "Sindhi", "Singhalese", "Siswati", "Slovak",
    "Slovenian", "Somali", "Spanish", "Sundanese", "Swahili", "Swedish", "Tagalog", "Tajik", "Tamil", "Tatar", "Telugu",
    "Thai", "Tibetan", "Tigrinya", "Tonga", "Tsonga", "Turkish", "Turkmen", "Twi", "Uigur", "Ukrainian", "Urdu",
    "Uzbek", "Vietnamese", "Volapuk", "Welsh", "Wolof", "Xhosa", "Yiddish", "Yoruba", "Zhuang", "Zulu", "Nynorsk",
};

// The order is that of `RLocale::Country` and not strictly alphabetical: "IvoryCoast", for one,
// stands between "CostaRica" and "Croatia". Sorting this table alone would still compile, yet give
// many countries the wrong number.
template <>
inline constexpr const char* kEnumNames<RLocale::Country>[] = {
    "Default", "Afghanistan", "Albania", "Algeria", "AmericanSamoa", "Andorra", "Angola", "Anguilla", "Antarctica",
    "AntiguaAndBarbuda", "Argentina", "Armenia", "Aruba", "Australia", "Austria", "Azerbaijan", "Bahamas", "Bahrain",
    "Bangladesh", "Barbados", "Belarus", "Belgium", "Belize", "Benin", "Bermuda", "Bhutan", "Bolivia",
    "BosniaAndHerzegowina", "Botswana", "BouvetIsland", "Brazil", "BritishIndianOceanTerritory", "BruneiDarussalam",
    "Bulgaria", "BurkinaFaso", "Burundi", "Cambodia", "Cameroon", "Canada", "CapeVerde", "CaymanIslands",
    "CentralAfricanRepublic", "Chad", "Chile", "China", "ChristmasIsland", "CocosIslands", "Colombia", "Comoros",
    "DemocraticRepublicOfCongo", "PeoplesRepublicOfCongo", "CookIslands", "CostaRica", "IvoryCoast", "Croatia", "Cuba",
    "Cyprus", "CzechRepublic", "Denmark", "Djibouti", "Dominica", "DominicanRepublic", "EastTimor", "Ecuador", "Egypt",
    "ElSalvador", "EquatorialGuinea", "Eritrea", "Estonia", "Ethiopia", "FalklandIslands", "FaroeIslands", "Fiji",
    "Finland", "France", "MetropolitanFrance", "FrenchGuiana", "FrenchPolynesia", "FrenchSouthernTerritories", "Gabon",
    "Gambia", "Georgia", "Germany", "Ghana", "Gibraltar", "Greece", "Greenland", "Grenada", "Guadeloupe", "Guam",
    "Guatemala", "Guinea", "GuineaBissau", "Guyana", "Haiti", "HeardAndMcDonaldIslands", "Honduras", "HongKong",
    "Hungary", "Iceland", "India", "Indonesia", "Iran", "Iraq", "Ireland", "Israel", "Italy", "Jamaica", "Japan",
    "Jordan", "Kazakhstan", "Kenya", "Kiribati", "DemocraticRepublicOfKorea", "RepublicOfKorea", "Kuwait", "Kyrgyzstan",
    "Lao", "Latvia", "Lebanon", "Lesotho", "Liberia", "LibyanArabJamahiriya", "Liechtenstein", "Lithuania",
    "Luxembourg", "Macau", "Macedonia", "Madagascar", "Malawi", "Malaysia", "Maldives", "Mali", "Malta",
    "MarshallIslands", "Martinique", "Mauritania", "Mauritius", "Mayotte", "Mexico", "Micronesia", "Moldova", "Monaco",
    "Mongolia", "Montserrat", "Morocco", "Mozambique", "Myanmar", "Namibia", "Nauru", "Nepal", "Netherlands",
    "NetherlandsAntilles", "NewCaledonia", "NewZealand", "Nicaragua", "Niger", "Nigeria", "Niue", "NorfolkIsland",
    "NorthernMarianaIslands", "Norway", "Oman", "Pakistan", "Palau", "PalestinianTerritory", "Panama", "PapuaNewGuinea",
    "Paraguay", "Peru", "Philippines", "Pitcairn", "Poland", "Portugal", "PuertoRico", "Qatar", "Reunion", "Romania",
    "RussianFederation", "Rwanda", "SaintKittsAndNevis", "StLucia", "StVincentAndTheGrenadines", "Samoa", "SanMarino",
    "SaoTomeAndPrincipe", "SaudiArabia", "Senegal", "Seychelles", "SierraLeone", "Singapore", "Slovakia", "Slovenia",
    "SolomonIslands", "Somalia", "SouthAfrica", "SouthGeorgiaAndTheSouthSandwichIslands", "Spain", "SriLanka",
    "StHelena", "StPierreAndMiquelon", "Sudan", "Suriname", "SvalbardAndJanMayenIslands", "Swaziland", "Sweden",
    "Switzerland", "SyrianArabRepublic", "Taiwan", "Tajikistan", "Tanzania", "Thailand", "Togo", "Tokelau", "Tonga",
    "TrinidadAndTobago", "Tunisia", "Turkey", "Turkmenistan", "TurksAndCaicosIslands", "Tuvalu", "Uganda", "Ukraine",
    "UnitedArabEmirates", "UnitedKingdom", "UnitedStates", "UnitedStatesMinorOutlyingIslands", "Uruguay", "Uzbekistan",
    "Vanuatu", "VaticanCityState", "Venezuela", "VietNam", "BritishVirginIslands", "USVirginIslands",
    "WallisAndFutunaIslands", "WesternSahara", "Yemen", "Yugoslavia", "Zambia", "Zimbabwe",
};
// clang-format on

template <>
inline constexpr const char* kEnumUnknownNameError<RColorOp> = "Invalid RColorOp identifier to parse ({0}).";
// Names put the horizontal place first, so "top,left" is unknown and throws. Without this message
// it would silently give `Center`.
template <>
inline constexpr const char* kEnumUnknownNameError<RAlignment> = "Invalid RAlignment identifier to parse ({0}).";
// Without this message, an unknown fill would silently give `Stretch`. An empty name still does,
// as `FromName` handles it before it looks at the table.
template <>
inline constexpr const char* kEnumUnknownNameError<RBitmapFill> = "Invalid RBitmapFill identifier to parse ({0}).";

// Without this, an empty name would give `None`, number 0. It is returned before the lookup, so an
// empty name never reaches the complaint above.
template <>
inline constexpr RColorOp kEnumUnnamed<RColorOp> = RColorOp::Alphablend;

// An explicit instantiation builds all the members of `REnum`, `GetCount` with its check of the
// table's length among them, whether or not anything calls them. Users that include only
// "values/enum_names.h" see declarations and link to what is built here.
template class REnum<RColorOp>;
// `GetCount` gives 11 here, though only nine codes are alignments: a loop over the numbers below
// it also meets "yyy" at 3 and "xxx" at 7.
template class REnum<RAlignment>;
template class REnum<RBitmapFill>;
template class REnum<RStdBitmap>;
template class REnum<RStdFont>;
template class REnum<RStdColor>;
template class REnum<RHorizontalObjectLayout>;
template class REnum<RVerticalObjectLayout>;
template class REnum<RThreadPriority>;
template class REnum<RRangeMode>;
template class REnum<RNoteControllerMode>;
template class REnum<RChannelMode>;
template class REnum<REditorMode>;
template class REnum<REnvelopeControlType>;
template class REnum<REnvelopeSmoothingType>;
template class REnum<RSignalGeneratorMode>;
template class REnum<RStyleMetric>;
template class REnum<RStdIcon>;
template class REnum<RLocale::Language>;
template class REnum<RLocale::Country>;
