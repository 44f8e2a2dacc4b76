// The credits' texts: the same names in every edition, under headings in
// the edition's language. Accented capitals are written plain, as the drums
// write them: their glyphs lie inside the letter texture's picture bands.
#include "frontend/credits.h"

namespace {

// Seventeen headings, in the field order the credit lines use them: the subtitle first, then the
// section headings, then the closing word and the fiction notice. Any edition without a table of
// its own gets these.
constexpr CreditHeadings GERMAN = {
    "OFFROAD-RENNEN",    "SPIELDESIGN", "PROGRAMMIERUNG", "3D-GRAFIK",  "WERKZEUGE",
    "STRECKEN",          "FAHRZEUGE",   "GRAFIK",         "ANIMATION",  "KLANG",
    "MUSIK",             "SPIELTESTS",  "TECHNIK",        "PRODUKTION", "BESONDEREN DANK AN",
    "DANKE!",            "ALLE STRECKEN, AUTOS UND UNFAELLE SIND ERFUNDEN."};

// The same seventeen slots in the same order; a string out of place would put its heading over
// another section.
constexpr CreditHeadings ITALIAN = {
    "CORSE FUORISTRADA", "GAME DESIGN",  "PROGRAMMAZIONE", "MOTORE 3D",  "STRUMENTI",
    "PERCORSI",          "VEICOLI",      "GRAFICA",        "ANIMAZIONE", "EFFETTI SONORI",
    "MUSICA",            "COLLAUDO",     "ASSISTENZA",     "PRODUZIONE", "RINGRAZIAMENTI",
    "GRAZIE!",           "PERCORSI, AUTO E INCIDENTI SONO IMMAGINARI."};

// The Spanish edition's headings, slot for slot as above.
constexpr CreditHeadings SPANISH = {
    "CARRERAS TODOTERRENO", "DISENO DEL JUEGO", "PROGRAMACION", "MOTOR 3D",   "HERRAMIENTAS",
    "CIRCUITOS",            "VEHICULOS",        "GRAFICOS",     "ANIMACION",  "SONIDO",
    "MUSICA",               "PRUEBAS",          "SOPORTE",      "PRODUCCION", "AGRADECIMIENTOS",
    "GRACIAS!",             "CIRCUITOS, COCHES Y CHOQUES SON FICTICIOS."};

// Being constexpr, it can pick the table during compilation for h below; the default arm covers
// the German edition and any other value.
constexpr const CreditHeadings& HeadingsOf(Edition edition) {
  switch (edition) {
    case EDITION_ITALIAN: return ITALIAN;
    case EDITION_SPANISH: return SPANISH;
    default: return GERMAN;
  }
}

// Bound once, for the edition the build is made for: the credit lines hold this table's strings,
// so calling CreditHeadingsOf with another edition at run time does not change what scrolls.
constexpr const CreditHeadings& h = HeadingsOf(GAME_EDITION);

}  // namespace

// Returns one of the static tables, so the reference stays valid for the whole run.
const CreditHeadings& CreditHeadingsOf(Edition edition) { return HeadingsOf(edition); }

const CreditLine gCreditLines[CREDIT_LINES] = {
    {48, "TORVANE"}, {8, nullptr}, {16, h.subtitle}, {32, nullptr},
    {CREDIT_PICTURE_TOP, nullptr}, {32, nullptr},
    {20, h.design}, {8, nullptr}, {32, "ILSE MARVOLD"}, {4, nullptr}, {32, "PIETRO QUALLENBERG"}, {32, nullptr},
    {20, h.programming}, {8, nullptr}, {32, "TOBIN ASHCRAVE"}, {4, nullptr}, {32, "RENA VOSKELL"}, {4, nullptr},
    {32, "KASPAR LINDQVARN"}, {4, nullptr}, {32, "ODA PELLINGRAD"}, {32, nullptr},
    {20, h.engine}, {8, nullptr}, {32, "EMRYS KALLOWAY"}, {4, nullptr}, {32, "INGA TERVASKI"}, {32, nullptr},
    {20, h.tools}, {8, nullptr}, {32, "WENDEL FOSSBRACK"}, {32, nullptr},
    {20, h.tracks}, {8, nullptr}, {32, "MAREK STIVELLO"}, {4, nullptr}, {32, "JUNO TARRASCH"}, {4, nullptr},
    {32, "FENNA OKKELBY"}, {4, nullptr}, {32, "QUIRIN DASHOLM"}, {32, nullptr},
    {20, h.vehicles}, {8, nullptr}, {32, "BRANKO DELVIQUE"}, {4, nullptr}, {32, "SOLVEIG HARMANTE"}, {32, nullptr},
    {20, h.graphics}, {8, nullptr}, {32, "ANOUK VEERSTRAAT"}, {4, nullptr}, {32, "LEVI ORNSKOLD"}, {4, nullptr},
    {32, "PERPETUA GALLENDRE"}, {32, nullptr},
    {CREDIT_PICTURE_BOTTOM, nullptr}, {32, nullptr},
    {20, h.animation}, {8, nullptr}, {32, "ELODIE STRANDVIK"}, {4, nullptr}, {32, "ROSCOE HALDERMAN"}, {32, nullptr},
    {20, h.sound}, {8, nullptr}, {32, "MIRELA CASTVENN"}, {4, nullptr}, {32, "DORIAN WEXHALL"}, {32, nullptr},
    {20, h.music}, {8, nullptr}, {32, "HEDDA BRUMMERLY"}, {4, nullptr}, {32, "THE GRAVEL ORCHESTRA"}, {32, nullptr},
    {20, h.testing}, {8, nullptr}, {16, "THE DUST DEVILS"}, {8, nullptr}, {32, "YUSUF KELDARRAN"}, {4, nullptr},
    {32, "TAVI NORRENSEN"}, {4, nullptr}, {32, "GRETA OBERMASK"}, {4, nullptr}, {32, "OSWIN PARRADELL"},
    {32, nullptr},
    {20, h.support}, {8, nullptr}, {32, "MAGNUS TILLERBECK"}, {4, nullptr}, {32, "SIGRUN OAKENSHAW"}, {32, nullptr},
    {20, h.production}, {8, nullptr}, {32, "NILS FARROWDALE"}, {4, nullptr}, {32, "CORA VANTERPOOL"}, {32, nullptr},
    {20, h.thanks}, {8, nullptr}, {32, "ALMA RIDDERSTOLPE"}, {4, nullptr}, {32, "BARNABY QUISTENFELD"}, {4, nullptr},
    {32, "FLORIN MEZZAVARRO"}, {32, nullptr},
    {48, h.end}, {32, nullptr},
    {8, "(C) THE TORVANE TEAM"}, {4, nullptr}, {8, h.fiction}, {0, nullptr}};
