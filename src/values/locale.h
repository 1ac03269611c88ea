/*
 * Numbers the languages and the countries from 0 without gaps, so that a member's number is also
 * the position of its name in the table that `REnum` reads. `Default` stands first in both, which
 * makes it the result for an empty or unknown name. A member added, removed or moved here needs
 * the same change at the same place in its name table; a differing count does not compile, but a
 * differing order does.
 */
#pragma once

#include <cstdint>

/// The languages and countries that a value can choose from. Members bear the names that XML uses.
struct RLocale {
    // clang-format off
    enum class Language : int32_t {
        // `C` is an entry of its own, number 1, and is distinct from `Default`, number 0.
        Default, C, Abkhazian, Afan, Afar, Afrikaans, Albanian, Amharic, Arabic, Armenian, Assamese, Aymara,
        Azerbaijani, Bashkir, Basque, Bengali, Bhutani, Bihari, Bislama, Breton, Bulgarian, Burmese, Byelorussian,
        Cambodian, Catalan, Chinese, Corsican, Croatian, Czech, Danish, Dutch, English, Esperanto, Estonian, Faroese,
        Fiji, Finnish, French, Frisian, Gaelic, Galician, Georgian, German, Greek, Greenlandic, Guarani, Gujarati,
        Hausa, Hebrew, Hindi, Hungarian, Icelandic, Indonesian, Interlingua, Interlingue, Inuktitut, Inupiak, Irish,
        Italian, Japanese, Javanese, Kannada, Kashmiri, Kazakh, Kinyarwanda, Kirghiz, Korean, Kurdish, Kurundi,
        Laothian, Latin, Latvian, Lingala, Lithuanian, Macedonian, Malagasy, Malay, Malayalam, Maltese, Maori, Marathi,
        Moldavian, Mongolian, Nauru, Nepali, Norwegian, Occitan, Oriya, Pashto, Persian, Polish, Portuguese, Punjabi,
        Quechua, RhaetoRomance, Romanian, Russian, Samoan, Sangho, Sanskrit, Serbian, SerboCroatian, Sesotho, Setswana,
        Shona, Sindhi, Singhalese, Siswati, Slovak, Slovenian, Somali, Spanish, Sundanese, Swahili, Swedish, Tagalog,
        Tajik, Tamil, Tatar, Telugu, Thai, Tibetan, Tigrinya, Tonga, Tsonga, Turkish, Turkmen, Twi, Uigur, Ukrainian,
        // `Nynorsk`, number 141, stands behind `Zulu` and out of the alphabet. A language added at
        // the end like this leaves the other numbers as they are, while one sorted in would raise
        // the number of each language behind it.
        Urdu, Uzbek, Vietnamese, Volapuk, Welsh, Wolof, Xhosa, Yiddish, Yoruba, Zhuang, Zulu, Nynorsk,
        // Comes to 142, one more than the last language's number. `GetName(Count)` gives an empty
        // string.
        Count
    };

    // The numbers are separate from those of `Language`, even where both lists have the same word:
    // `Fiji` is 72 here and 35 there. A number or a name must therefore be read with the
    // enumeration it belongs to.
    enum class Country : int32_t {
        Default, Afghanistan, Albania, Algeria, AmericanSamoa, Andorra, Angola, Anguilla, Antarctica, AntiguaAndBarbuda,
        Argentina, Armenia, Aruba, Australia, Austria, Azerbaijan, Bahamas, Bahrain, Bangladesh, Barbados, Belarus,
        Belgium, Belize, Benin, Bermuda, Bhutan, Bolivia, BosniaAndHerzegowina, Botswana, BouvetIsland, Brazil,
        BritishIndianOceanTerritory, BruneiDarussalam, Bulgaria, BurkinaFaso, Burundi, Cambodia, Cameroon, Canada,
        CapeVerde, CaymanIslands, CentralAfricanRepublic, Chad, Chile, China, ChristmasIsland, CocosIslands, Colombia,
        // The two Congos stand where "Congo" would sort and not under their own first letters, so
        // a search by halves over the names would miss them. The lookup hashes instead and needs
        // no sorted order.
        Comoros, DemocraticRepublicOfCongo, PeoplesRepublicOfCongo, CookIslands, CostaRica, IvoryCoast, Croatia, Cuba,
        Cyprus, CzechRepublic, Denmark, Djibouti, Dominica, DominicanRepublic, EastTimor, Ecuador, Egypt, ElSalvador,
        EquatorialGuinea, Eritrea, Estonia, Ethiopia, FalklandIslands, FaroeIslands, Fiji, Finland, France,
        MetropolitanFrance, FrenchGuiana, FrenchPolynesia, FrenchSouthernTerritories, Gabon, Gambia, Georgia, Germany,
        Ghana, Gibraltar, Greece, Greenland, Grenada, Guadeloupe, Guam, Guatemala, Guinea, GuineaBissau, Guyana, Haiti,
        HeardAndMcDonaldIslands, Honduras, HongKong, Hungary, Iceland, India, Indonesia, Iran, Iraq, Ireland, Israel,
        Italy, Jamaica, Japan, Jordan, Kazakhstan, Kenya, Kiribati, DemocraticRepublicOfKorea, RepublicOfKorea, Kuwait,
        Kyrgyzstan, Lao, Latvia, Lebanon, Lesotho, Liberia, LibyanArabJamahiriya, Liechtenstein, Lithuania, Luxembourg,
        Macau, Macedonia, Madagascar, Malawi, Malaysia, Maldives, Mali, Malta, MarshallIslands, Martinique, Mauritania,
        Mauritius, Mayotte, Mexico, Micronesia, Moldova, Monaco, Mongolia, Montserrat, Morocco, Mozambique, Myanmar,
        Namibia, Nauru, Nepal, Netherlands, NetherlandsAntilles, NewCaledonia, NewZealand, Nicaragua, Niger, Nigeria,
        Niue, NorfolkIsland, NorthernMarianaIslands, Norway, Oman, Pakistan, Palau, PalestinianTerritory, Panama,
        PapuaNewGuinea, Paraguay, Peru, Philippines, Pitcairn, Poland, Portugal, PuertoRico, Qatar, Reunion, Romania,
        RussianFederation, Rwanda, SaintKittsAndNevis, StLucia, StVincentAndTheGrenadines, Samoa, SanMarino,
        SaoTomeAndPrincipe, SaudiArabia, Senegal, Seychelles, SierraLeone, Singapore, Slovakia, Slovenia,
        SolomonIslands, Somalia, SouthAfrica, SouthGeorgiaAndTheSouthSandwichIslands, Spain, SriLanka, StHelena,
        StPierreAndMiquelon, Sudan, Suriname, SvalbardAndJanMayenIslands, Swaziland, Sweden, Switzerland,
        SyrianArabRepublic, Taiwan, Tajikistan, Tanzania, Thailand, Togo, Tokelau, Tonga, TrinidadAndTobago, Tunisia,
        Turkey, Turkmenistan, TurksAndCaicosIslands, Tuvalu, Uganda, Ukraine, UnitedArabEmirates, UnitedKingdom,
        // `UnitedStates` is also the beginning of the member behind it. The lookup compares the
        // full name, so neither is taken for the other.
        UnitedStates, UnitedStatesMinorOutlyingIslands, Uruguay, Uzbekistan, Vanuatu, VaticanCityState, Venezuela,
        VietNam, BritishVirginIslands, USVirginIslands, WallisAndFutunaIslands, WesternSahara, Yemen, Yugoslavia,
        Zambia, Zimbabwe,
        // Must stay last and without a value of its own, as it is the length that the name table
        // is checked against.
        Count
    };
    // clang-format on
};
