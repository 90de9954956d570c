/*
 * Holds the names that descriptions use for enumerated values and offers each set as a ZNameList,
 * which pairs the names with a count, a default index and functions for looking text up. A name's
 * position in its array is its numeric value, so the order of the arrays is part of their meaning.
 * Get builds all lists on its first call, while the hash table behind a list made from a local
 * array is built when one of that list's functions first needs it. The icon names and their table
 * come from ZStandardIcons instead.
 */
#include "library/gui/controls/ZGUINameLists.h"

#include "library/core/containers/ZStringSwitch.h"
#include "library/gui/graphics/ZStandardIcons.h"

namespace {

// The arrays are passed to templates by reference, which requires objects with static storage;
// each one thereby gets its own instantiation and lookup table.
const char* const kStandardBitmaps[5] = {"yes", "no", "notice", "question", "exclamation"};
// Cursor types 14 and 15 have no name: the table holds the 14 named ones.
const char* const kStandardCursors[14] = {"arrow", "wait",      "cross", "ibeam", "link",    "no",      "pen",
                                          "eraser", "selection", "move",  "size",  "arrowud", "arrowlr", "hollow"};
// The index is what a control keeps as fontIndex: "bold" gives 1, and the rotator element's
// default of 4 is "large1".
const char* const kFonts[8] = {"normal", "bold", "italic", "small", "large1", "large2", "large3", "large4"};
// The default of this list is index 1, "shape", not the first name.
const char* const kStandardColors[5] = {"text", "shape", "red", "green", "blue"};
const char* const kHorizontalLayouts[3] = {"Left", "Center", "Right"};
const char* const kVerticalLayouts[3] = {"Top", "Center", "Bottom"};
// Ordered from lowest to highest, with index 3, "Normal", in the middle as the default.
const char* const kThreadPriorities[7] = {"Idle", "Lowest", "Low", "Normal", "High", "Highest", "Critical"};
// Positions are the controlType values that element creators also write as plain numbers: 5
// "display", 13 "rotator", 14 "knob". Inserting a name in the middle would shift them apart. The
// default is 2, "window".
const char* const kControlTypes[25] = {
    "empty",  "nobackground", "window",   "panel",      "control",    "display", "editor",
    "static", "button",       "captionbutton", "checkbox", "tracker", "vtracker", "rotator",
    "knob",   "hscrollbar",   "vscrollbar", "edit",     "switcher",   "value",   "selector",
    "progressbar", "tabset",  "menu",     "menubar"};
const char* const kCaptionTypes[4] = {"none", "small", "normal", "large"};
const char* const kModalValues[5] = {"none", "ok", "cancel", "yes", "no"};
// Three states, so the value does not fit a bool: "grayed" is 2.
const char* const kCheckBoxStates[3] = {"off", "on", "grayed"};
// Placement bits: 1 left, 2 right, 4 top, 8 bottom; "yyy" and "xxx" fill 3 and 7.
const char* const kPlacements[11] = {"center,center", "left,center", "right,center",  "yyy",
                                     "center,top",    "left,top",    "right,top",     "xxx",
                                     "center,bottom", "left,bottom", "right,bottom"};

// The default is index 31, "English", and not "Default" at 0, so an insertion before it has to
// move that number too. "Nynorsk" stands after "Zulu", outside the alphabetical run, at 141. The
// explicit size rejects surplus names at compile time, but a missing one would leave a null
// pointer at the end.
const char* const kLanguages[142] = {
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
    "Sanskrit", "Serbian", "SerboCroatian", "Sesotho", "Setswana", "Shona", "Sindhi", "Singhalese", "Siswati",
    "Slovak", "Slovenian", "Somali", "Spanish", "Sundanese", "Swahili", "Swedish", "Tagalog", "Tajik", "Tamil",
    "Tatar", "Telugu", "Thai", "Tibetan", "Tigrinya", "Tonga", "Tsonga", "Turkish", "Turkmen", "Twi", "Uigur",
    "Ukrainian", "Urdu", "Uzbek", "Vietnamese", "Volapuk", "Welsh", "Wolof", "Xhosa", "Yiddish", "Yoruba", "Zhuang",
    "Zulu", "Nynorsk",
};

// The names are written without spaces and the order is only roughly alphabetical, so do not sort
// them: positions are the values. The default is index 0, the entry "Default".
const char* const kCountries[241] = {
    "Default", "Afghanistan", "Albania", "Algeria", "AmericanSamoa", "Andorra", "Angola", "Anguilla", "Antarctica",
    "AntiguaAndBarbuda", "Argentina", "Armenia", "Aruba", "Australia", "Austria", "Azerbaijan", "Bahamas", "Bahrain",
    "Bangladesh", "Barbados", "Belarus", "Belgium", "Belize", "Benin", "Bermuda", "Bhutan", "Bolivia",
    "BosniaAndHerzegowina", "Botswana", "BouvetIsland", "Brazil", "BritishIndianOceanTerritory", "BruneiDarussalam",
    "Bulgaria", "BurkinaFaso", "Burundi", "Cambodia", "Cameroon", "Canada", "CapeVerde", "CaymanIslands",
    "CentralAfricanRepublic", "Chad", "Chile", "China", "ChristmasIsland", "CocosIslands", "Colombia", "Comoros",
    "DemocraticRepublicOfCongo", "PeoplesRepublicOfCongo", "CookIslands", "CostaRica", "IvoryCoast", "Croatia",
    "Cuba", "Cyprus", "CzechRepublic", "Denmark", "Djibouti", "Dominica", "DominicanRepublic", "EastTimor", "Ecuador",
    "Egypt", "ElSalvador", "EquatorialGuinea", "Eritrea", "Estonia", "Ethiopia", "FalklandIslands", "FaroeIslands",
    "Fiji", "Finland", "France", "MetropolitanFrance", "FrenchGuiana", "FrenchPolynesia", "FrenchSouthernTerritories",
    "Gabon", "Gambia", "Georgia", "Germany", "Ghana", "Gibraltar", "Greece", "Greenland", "Grenada", "Guadeloupe",
    "Guam", "Guatemala", "Guinea", "GuineaBissau", "Guyana", "Haiti", "HeardAndMcDonaldIslands", "Honduras",
    "HongKong", "Hungary", "Iceland", "India", "Indonesia", "Iran", "Iraq", "Ireland", "Israel", "Italy", "Jamaica",
    "Japan", "Jordan", "Kazakhstan", "Kenya", "Kiribati", "DemocraticRepublicOfKorea", "RepublicOfKorea", "Kuwait",
    "Kyrgyzstan", "Lao", "Latvia", "Lebanon", "Lesotho", "Liberia", "LibyanArabJamahiriya", "Liechtenstein",
    "Lithuania", "Luxembourg", "Macau", "Macedonia", "Madagascar", "Malawi", "Malaysia", "Maldives", "Mali", "Malta",
    "MarshallIslands", "Martinique", "Mauritania", "Mauritius", "Mayotte", "Mexico", "Micronesia", "Moldova",
    "Monaco", "Mongolia", "Montserrat", "Morocco", "Mozambique", "Myanmar", "Namibia", "Nauru", "Nepal",
    "Netherlands", "NetherlandsAntilles", "NewCaledonia", "NewZealand", "Nicaragua", "Niger", "Nigeria", "Niue",
    "NorfolkIsland", "NorthernMarianaIslands", "Norway", "Oman", "Pakistan", "Palau", "PalestinianTerritory",
    "Panama", "PapuaNewGuinea", "Paraguay", "Peru", "Philippines", "Pitcairn", "Poland", "Portugal", "PuertoRico",
    "Qatar", "Reunion", "Romania", "RussianFederation", "Rwanda", "SaintKittsAndNevis", "StLucia",
    "StVincentAndTheGrenadines", "Samoa", "SanMarino", "SaoTomeAndPrincipe", "SaudiArabia", "Senegal", "Seychelles",
    "SierraLeone", "Singapore", "Slovakia", "Slovenia", "SolomonIslands", "Somalia", "SouthAfrica",
    "SouthGeorgiaAndTheSouthSandwichIslands", "Spain", "SriLanka", "StHelena", "StPierreAndMiquelon", "Sudan",
    "Suriname", "SvalbardAndJanMayenIslands", "Swaziland", "Sweden", "Switzerland", "SyrianArabRepublic", "Taiwan",
    "Tajikistan", "Tanzania", "Thailand", "Togo", "Tokelau", "Tonga", "TrinidadAndTobago", "Tunisia", "Turkey",
    "Turkmenistan", "TurksAndCaicosIslands", "Tuvalu", "Uganda", "Ukraine", "UnitedArabEmirates", "UnitedKingdom",
    "UnitedStates", "UnitedStatesMinorOutlyingIslands", "Uruguay", "Uzbekistan", "Vanuatu", "VaticanCityState",
    "Venezuela", "VietNam", "BritishVirginIslands", "USVirginIslands", "WallisAndFutunaIslands", "WesternSahara",
    "Yemen", "Yugoslavia", "Zambia", "Zimbabwe",
};
// Gives one table per array, built on the first call and kept until the program ends. Because the
// array itself is a template argument, two arrays of the same length, such as the bitmaps and the
// colors, still get separate tables.
template <int N, const char* const (&Names)[N]>
ZStringSwitch<N>& TableOf() {
  static ZStringSwitch<N> table(Names);
  return table;
}

// Binds a table and its names at compile time, so that the functions need no object and their
// addresses can be stored in a ZNameList as plain function pointers.
template <int N, ZStringSwitch<N>& (*Table)(), const char* const* (*Names)()>
struct Ops {
  static int32_t Find(const ZString& text) { return Table().Find(text); }
  static int32_t Prefix() { return Table().PrefixLength(); }
  // Tells how many steps a lookup of the name at this index takes along its hash chain: 0 when it
  // sits in the slot its hash selects, 2 when two other entries come first, and -1 when the chain
  // ends without it. The index is not checked and must be below N, so for cursors 14 and 15 are
  // not allowed although that list counts 16 values.
  static int32_t Links(int32_t index) {
    ZStringSwitch<N>& table = Table();
    // Repeats the table's own choice of starting slot, so it has to use the table's prefix length
    // and the same modulus N. The remainder is taken unsigned, which keeps the slot within 0 to
    // N-1.
    int32_t slot = int32_t(ZStringSwitchCore::Hash(Names()[index], table.PrefixLength()) % uint32_t(N));
    int32_t links = 0;
    // A slot equal to N marks the end of a chain, and it is tested first so that SlotName is not
    // asked about a slot outside the table.
    while (slot != N && table.SlotName(slot) != index) {
      slot = table.NextSlot(slot);
      ++links;
    }
    return slot == N ? -1 : links;
  }
};

// Wraps an array in a function, because Ops expects a function for its names; the icons already
// provide one of that form.
template <int N, const char* const (&Names)[N]>
const char* const* NamesOf() {
  return Names;
}

// Takes the number of values apart from the number of names N, since a type may have values
// without a name: cursors pass 16 with 14 names. The default is an index into the values.
template <int N, const char* const (&Names)[N]>
ZNameList MakeList(int32_t count, int32_t defaultIndex) {
  using O = Ops<N, &TableOf<N, Names>, &NamesOf<N, Names>>;
  return ZNameList{Names, count, N, defaultIndex, &O::Find, &O::Prefix, &O::Links};
}

// Does the work of MakeList for names kept in another class. Every icon has a name, so the value
// count and the name count are the same, and the default is the first icon.
ZNameList MakeIcons() {
  using O = Ops<ZStandardIcons::kCount, &ZStandardIcons::Table, &ZStandardIcons::Names>;
  return ZNameList{ZStandardIcons::Names(), ZStandardIcons::kCount, ZStandardIcons::kCount, 0,
                   &O::Find,                &O::Prefix,            &O::Links};
}

} // namespace

// Checks against the number of names, not of values: cursor 15 is a valid value but gives an empty
// string, as does a negative or too large index.
ZString ZNameList::Name(int32_t i) const { return i >= 0 && i < named ? ZString(names[i]) : ZString(); }

// Returns a list that lives until the program ends, so callers may keep the reference. The entries
// carry no kind of their own and are found by position, so they must stand in the order of the
// Kind enumeration; a new kind needs its list at the matching place.
const ZNameList& ZGUINameLists::Get(Kind kind) {
  static const ZNameList kLists[kKindCount] = {
      MakeIcons(),
      MakeList<5, kStandardBitmaps>(5, 0),
      MakeList<14, kStandardCursors>(16, 0),
      MakeList<8, kFonts>(8, 0),
      MakeList<5, kStandardColors>(5, 1),
      MakeList<3, kHorizontalLayouts>(3, 1),
      MakeList<3, kVerticalLayouts>(3, 1),
      MakeList<142, kLanguages>(142, 31),
      MakeList<241, kCountries>(241, 0),
      MakeList<7, kThreadPriorities>(7, 3),
      MakeList<25, kControlTypes>(25, 2),
      MakeList<4, kCaptionTypes>(4, 0),
      MakeList<5, kModalValues>(5, 0),
      MakeList<3, kCheckBoxStates>(3, 0),
      MakeList<11, kPlacements>(11, 0),
  };
  // A kind outside the range falls back to the control type names, so the caller gets a usable
  // list and not an access past the array.
  return kLists[kind >= 0 && kind < kKindCount ? kind : kControlType];
}
