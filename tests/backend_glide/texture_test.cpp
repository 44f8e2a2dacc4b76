// The texture manager: names, alpha rules, the table, filtering, and the TEX
// and 3DF files, well-formed and damaged.
#include <cstring>
#include <string>

#include "backend_fixture.h"
#include "tools/datakit/lib/picture_writer.h"
#include "tools/datakit/lib/texture_3df.h"

namespace {

// A .TEX header of six u32 and `texelBytes` bytes of texels.
Bytes TexFile(uint32_t width, uint32_t height, uint32_t lod, uint32_t aspect, uint32_t format, size_t texelBytes) {
  // Header fields in the order width, height, the level twice, aspect and format; the filler
  // texels are i * 7, so any byte count can be asked for, including one short of the texture.
  datakit::ByteWriter w;
  for (uint32_t v : {width, height, lod, lod, aspect, format}) w.U32(v);
  for (size_t i = 0; i < texelBytes; ++i) w.U8(static_cast<uint8_t>(i * 7));
  return w.Take();
}

// A .3DF text header and `texelBytes` bytes of texels.
Bytes File3df(const std::string& header, size_t texelBytes) {
  // The header goes in as given, with no terminator, so a case can leave out its line feeds;
  // texels are i * 5 filler.
  Bytes b(header.begin(), header.end());
  for (size_t i = 0; i < texelBytes; ++i) b.push_back(static_cast<uint8_t>(i * 5));
  return b;
}

// Reads width x height 16-bit texels from the record, so it suits only the 16-bit formats loaded
// here.
std::vector<uint16_t> Texels(const TextureRecord* record) {
  const auto* t = static_cast<const uint16_t*>(record->info.data);
  return std::vector<uint16_t>(t, t + record->info.width * record->info.height);
}

// Pixels of one row of the screen that are neither black nor white.
int BlendedPixels(int32_t y, int32_t x0, int32_t x1) {
  int n = 0;
  for (int32_t x = x0; x < x1; ++x) {
    uint16_t p = Screen()[static_cast<size_t>(y) * gRdrState.screenWidth + x];
    n += p != 0 && p != 0xFFFF;
  }
  return n;
}

}  // namespace

// The key is taken after the last backslash, up to its first dot, upper-cased and cut to 8
// characters: "abcdefghij.3df" gives ABCDEFGH, "tex/slash.3df" gives TEX/SLAS because a forward
// slash is no separator, and a dot in a directory such as "dir.x" is passed over.
TEST(TextureNames, KeyIsTheUpperCasedNameUpToItsFirstDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"desert\\gomme.3df", "GOMME"},     {"desert\\abcdefghij.3df", "ABCDEFGH"},
      {"", ""},                            {"desert\\.hidden", ""},
      {".3df", ""},                        {"noext", "NOEXT"},
      {"dir.x\\name", "NAME"},             {"a\\b\\Name.Two.3df", "NAME"},
      {"tex/slash.3df", "TEX/SLAS"},       {"trailing\\", ""},
      {"MixEd9_z.tex", "MIXED9_Z"},
  };
  for (const auto& [path, key] : cases) EXPECT_STREQ(TexKeyFromPath(path), key) << path;
}

// The part after the last dot of the name following the last backslash is replaced, else the
// extension is appended: "a.b.c" gives "a.b.3DF", and "dir.x\\name" gets .3DF added. A result over
// 29 characters gives an empty string.
TEST(TextureNames, PathGetsTheGivenExtensionOrNothingWhenTooLong) {
  const std::string name25(25, 'n');  // 25 + ".3DF" = 29 characters: fits
  const std::string name26(26, 'n');  // 30 characters: does not
  const std::pair<std::string, std::string> cases[] = {
      {"desert\\gomme.3df", "desert\\gomme.3DF"},
      {"desert\\gomme", "desert\\gomme.3DF"},
      {"desert\\gomme.tex", "desert\\gomme.3DF"},
      {"", ""},
      {"dir.x\\name", "dir.x\\name.3DF"},
      {"a.b.c", "a.b.3DF"},
      {name25, name25 + ".3DF"},
      {name26, ""},
      {name25 + ".longextension", name25 + ".3DF"},
  };
  for (const auto& [path, want] : cases) EXPECT_EQ(TexPathSetExt(path.c_str(), ".3DF"), want) << path;
}

// The colour-key pass compares 5-bit colours (key (250, 7, 249) becomes 31, 0, 31 and matches
// 0x7C1F), clears bit 15 of a match and sets it on every other texel; a red of -1 turns the key
// off. The 4444 pass puts the largest colour nibble into alpha: 0x0395 gives 9, so 0x9395, and
// black gives 0.
TEST_F(BackendTest, AlphaPassesSetTheAlphaOfEachTexel) {
  struct Case {
    const char* what;
    int32_t key[3];
    bool fromColour;  // the 4444 pass, else the 1555 colour-key pass
    uint16_t in, out;
  };
  const Case cases[] = {
      {"keyed texel", {255, 0, 255}, false, 0x7C1F, 0x7C1F},
      {"keyed texel with its alpha bit", {255, 0, 255}, false, 0xFC1F, 0x7C1F},
      {"one blue step off the key", {255, 0, 255}, false, 0x7C1E, 0xFC1E},
      {"black", {255, 0, 255}, false, 0x0000, 0x8000},
      {"key compared in 5 bits", {250, 7, 249}, false, 0x7C1F, 0x7C1F},
      {"no key", {-1, -1, -1}, false, 0x7C1F, 0xFC1F},
      {"4444 red 3 green 9 blue 5", {-1, -1, -1}, true, 0x0395, 0x9395},
      {"4444 black is transparent", {-1, -1, -1}, true, 0xF000, 0x0000},
      {"4444 keeps its colour", {-1, -1, -1}, true, 0x5F12, 0xFF12},
  };
  for (const Case& c : cases) {
    TexSetColourKey(c.key[0], c.key[1], c.key[2]);
    uint16_t texel = c.in;
    if (c.fromColour)
      TexAlphaFromColour(&texel, 1, 1);
    else
      TexApplyColourKey(&texel, 1, 1);
    EXPECT_EQ(texel, c.out) << c.what;
  }
}

// Each format through the loader and onto the screen: 4 texels side by side,
// each drawn 16 pixels wide over a green background.
TEST_F(BackendTest, LoadedTexturesGetTheirFormatsAlphaRule) {
  // Format 11 is ARGB1555, 10 RGB565 and 12 ARGB4444. Keyed 1555 texels lose their alpha bit,
  // whatever it was, and let the green through; the key leaves RGB565 texels as they are; 4444
  // texel 0x000F takes alpha F from its blue nibble and shows pure blue, while 0x0395 at alpha 9
  // is blended and not compared.
  constexpr uint16_t GREEN = 0x07E0;
  constexpr uint16_t ANY = 0;  // not compared on screen (blended)
  struct Case {
    const char* what;
    int32_t format;
    bool keyed;  // colour key (255, 0, 255)
    uint16_t in[4], loaded[4], screen[4];
  };
  const Case cases[] = {
      {"1555 keyed", 11, true, {0x7C1F, 0xFC1F, 0x0000, 0x03E0}, {0x7C1F, 0x7C1F, 0x8000, 0x83E0},
       {GREEN, GREEN, 0x0000, 0x07E0}},
      {"1555 without key", 11, false, {0x7C1F, 0x001F, 0x0000, 0x7FFF}, {0xFC1F, 0x801F, 0x8000, 0xFFFF},
       {0xF81F, 0x001F, 0x0000, 0xFFFF}},
      {"565 keyed stays opaque", 10, true, {0xF81F, 0x7C1F, 0x0000, 0xFFFF}, {0xF81F, 0x7C1F, 0x0000, 0xFFFF},
       {0xF81F, 0x7C1F, 0x0000, 0xFFFF}},
      {"565 without key stays as it is", 10, false, {0x7FFF, 0x8000, 0x0001, 0x07E0},
       {0x7FFF, 0x8000, 0x0001, 0x07E0}, {0x7FFF, 0x8000, 0x0001, 0x07E0}},
      {"4444 alpha from colour", 12, false, {0x0395, 0xFFFF, 0x0000, 0x000F}, {0x9395, 0xFFFF, 0x0000, 0xF00F},
       {ANY, 0xFFFF, GREEN, 0x001F}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A name per case from its index, so no case loads another's file.
    const std::string name = std::string("t") + std::to_string(&c - cases) + ".3df";
    Put(name, datakit::Make3df(c.format, 4, 1, std::vector<uint16_t>(c.in, c.in + 4)));
    TexSetColourKey(c.keyed ? 255 : -1, 0, 255);
    TextureRecord* record = TexLoadUnfiltered(name.c_str());
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Texels(record), std::vector<uint16_t>(c.loaded, c.loaded + 4));
    const int32_t handle = TexDownload(record);
    ASSERT_GE(handle, 0);
    RdrClear(0, 255, 0);
    // 64 by 16 pixels for 4 texels: texel i covers x from 16 i, and its centre x 16 i + 8 is
    // probed.
    DrawTexture(handle, record->sRange, record->tRange, 0, 0, 64, 16);
    TexFree(record);
    for (int i = 0; i < 4; ++i)
      if (c.screen[i] != ANY) {
        EXPECT_EQ(Pixel(i * 16 + 8, 2), c.screen[i]) << "texel " << i;
      }
  }
}

// A download that takes an entry clears the record's info.data; one that fails leaves it set.
TEST_F(BackendTest, TableTakesFourHundredTexturesAndRefusesTheNext) {
  Put("tex/one.3df", datakit::Make3df(datakit::TEX3DF_ARGB1555, 2, 1, {0x7C00, 0x001F}));
  const uint32_t before = MemPoolUsedBytes();
  for (int i = 0; i <= TEX_TABLE_SIZE; ++i) {
    // Only the first load has a key, (8, 16, 24), so the entries show which key each was
    // downloaded under.
    TexSetColourKey(i == 0 ? 8 : -1, 16, 24);
    TextureRecord* record = TexLoad("tex\\one.3df");
    ASSERT_NE(record, nullptr) << i;
    const int32_t handle = TexDownload(record);
    if (i < TEX_TABLE_SIZE) {
      EXPECT_EQ(handle, i);
      EXPECT_EQ(record->info.data, nullptr);
    } else {
      EXPECT_EQ(handle, -1);
      EXPECT_NE(record->info.data, nullptr);  // still the caller's to free
    }
    TexFree(record);
  }
  EXPECT_EQ(gTextureTable.count, TEX_TABLE_SIZE);
  // 401 loads of a 2 by 1 texture at 4 bytes each: the load whose download was refused still
  // counts.
  EXPECT_EQ(gTextureTable.texelBytes, (TEX_TABLE_SIZE + 1) * 4);
  EXPECT_EQ(MemPoolUsedBytes(), before);
  EXPECT_EQ(TexDownload(nullptr), -1);

  // The first entry carries the key in force at its download; later ones none.
  const TextureTableEntry& first = gTextureTable.entries[0];
  EXPECT_STREQ(first.path, "tex\\one.3DF");
  EXPECT_STREQ(first.key, "ONE");
  EXPECT_EQ(Val(first.keyRed), 8);
  EXPECT_EQ(Val(first.keyGreen), 16);
  EXPECT_EQ(Val(first.keyBlue), 24);
  EXPECT_EQ(Val(gTextureTable.entries[1].keyRed), 0xFFFF);

  // Lookups go by key, first match in table order.
  EXPECT_EQ(TexFind("other\\One.tex"), &gTextureTable.entries[0]);
  int32_t s = -5, t = -5;
  // A 2:1 texture reaches 256 in s and 128 in t; for an absent key TexFindHandle hands back 0 as
  // well and leaves s and t as they were.
  EXPECT_EQ(TexFindHandle("one", &s, &t), 0);
  EXPECT_EQ(s, 256);
  EXPECT_EQ(t, 128);
  s = t = -5;
  EXPECT_EQ(TexFindHandle("absent", &s, &t), 0);
  EXPECT_EQ(s, -5);
  EXPECT_EQ(t, -5);
  EXPECT_EQ(TexFind("absent"), nullptr);

  // TexMemReset empties the table and sets texelBytes back to 0.
  TexMemReset();
  EXPECT_EQ(gTextureTable.count, 0);
  EXPECT_EQ(gTextureTable.texelBytes, 0);
}

// New texels for a texture already in the table: the screen shows them, as
// given (no alpha pass) and copied at the call, and nothing else changes;
// too few of them change nothing.
TEST_F(BackendTest, DownloadTexelsReplacesOneTexturesTexels) {
  // Both 4 by 1 textures load without their filter and share s and t, so the last record's ranges
  // serve for drawing either.
  Put("a.3df", datakit::Make3df(datakit::TEX3DF_RGB565, 4, 1, {0xF800, 0xF800, 0xF800, 0xF800}));
  Put("b.3df", datakit::Make3df(datakit::TEX3DF_ARGB1555, 4, 1, {0x801F, 0x801F, 0x801F, 0x801F}));
  int32_t handles[2];
  uint16_t s = 0, t = 0;
  for (int i = 0; i < 2; ++i) {
    TextureRecord* record = TexLoadUnfiltered(i == 0 ? "a.3df" : "b.3df");
    ASSERT_NE(record, nullptr);
    handles[i] = TexDownload(record);
    ASSERT_GE(handles[i], 0);
    s = record->sRange;
    t = record->tRange;
    TexFree(record);
  }
  const uint32_t used = MemPoolUsedBytes();

  // Alpha 0 in a 1555 texture stays transparent: no alpha pass adds it back.
  uint16_t fresh[4] = {0x07E0, 0x001F, 0xFFFF, 0x0000};
  // RGB565 texels are sent as given, with no alpha pass.
  TexDownloadTexels(handles[0], fresh);
  // 0xFC00 and 0x83E0 are opaque and show red 0xF800 and green 0x07E0; 0x03E0 has alpha 0 and
  // shows the yellow clear colour; 0x8000 is opaque black.
  uint16_t fresh1555[4] = {0xFC00, 0x83E0, 0x03E0, 0x8000};
  TexDownloadTexels(handles[1], fresh1555);
  fresh[0] = fresh1555[0] = 0x1234;  // the accelerator holds its own copy

  RdrClear(255, 255, 0);
  DrawTexture(handles[0], s, t, 0, 0, 64, 16);
  DrawTexture(handles[1], s, t, 0, 32, 64, 48);
  const uint16_t yellow = 0xFFE0;
  const uint16_t want[2][4] = {{0x07E0, 0x001F, 0xFFFF, 0x0000}, {0xF800, 0x07E0, yellow, 0x0000}};
  for (int row = 0; row < 2; ++row)
    for (int i = 0; i < 4; ++i) EXPECT_EQ(Pixel(i * 16 + 8, row * 32 + 8), want[row][i]) << row << " " << i;
  EXPECT_EQ(gTextureTable.count, 2);
  EXPECT_EQ(Val(gTextureTable.entries[0].handle), static_cast<uint32_t>(handles[0]));
  // Replacing texels takes no pool memory and no new table entry.
  EXPECT_EQ(MemPoolUsedBytes(), used);
  EXPECT_TRUE(gScreens.fatal.empty());
  // A pool block of fewer texels than the texture is refused whole.
  Put("c.3df", datakit::Make3df(datakit::TEX3DF_RGB565, 8, 8, std::vector<uint16_t>(64, 0xF800)));
  TextureRecord* c = TexLoadUnfiltered("c.3df");
  ASSERT_NE(c, nullptr);
  const int32_t big = TexDownload(c);
  TexFree(c);
  // A pool block of 16 texels against the 64 of the 8 by 8 texture: the call returns false, and
  // the block is freed as normal, MemFree returning 1.
  auto* few = static_cast<uint16_t*>(MemAlloc(16 * 2));
  ASSERT_NE(few, nullptr);
  EXPECT_FALSE(TexDownloadTexels(big, few));
  EXPECT_EQ(MemFree(few), 1);
}

// A download that cannot happen (the record was downloaded already, or its
// texture memory went in a reset) takes no entry and hands back -1; the
// record keeps what it holds for TexFree.
TEST_F(BackendTest, ADownloadThatFailsTakesNoEntry) {
  // Downloading an already downloaded record gives -1 and leaves the count at 1; a reset before
  // the first download does the same with the count at 0, and the record's texels stay for
  // TexFree, so the pool ends where it began.
  Put("one.3df", datakit::Make3df(datakit::TEX3DF_ARGB1555, 2, 1, {0x7C00, 0x001F}));
  const uint32_t before = MemPoolUsedBytes();
  TextureRecord* twice = TexLoad("one.3df");
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(TexDownload(twice), 0);
  EXPECT_EQ(TexDownload(twice), -1);
  EXPECT_EQ(gTextureTable.count, 1);
  TexFree(twice);

  TextureRecord* reset = TexLoad("one.3df");
  ASSERT_NE(reset, nullptr);
  TexMemReset();
  EXPECT_EQ(TexDownload(reset), -1);
  EXPECT_EQ(gTextureTable.count, 0);
  EXPECT_NE(reset->info.data, nullptr);
  TexFree(reset);
  EXPECT_EQ(MemPoolUsedBytes(), before);
}

// A black-and-white 8x8 texture magnified 8 times shows grey steps only when
// it is filtered bilinearly.
TEST_F(BackendTest, FilterFollowsTheColourKeyAndTheLoader) {
  // Each row is black for its first 4 texels and white for the rest, so drawn 8 times larger, row
  // 32 shows grey only where a bilinear draw blends the edge.
  std::vector<uint16_t> texels(64);
  for (int i = 0; i < 64; ++i) texels[i] = (i % 8) < 4 ? 0x0000 : 0xFFFF;
  Put("filt.3df", datakit::Make3df(datakit::TEX3DF_RGB565, 8, 8, texels));
  datakit::PakSet set;
  set.archives[1].AddFile("FILT.TEX", datakit::MakeTex(datakit::TEX_RGB565, 8, 8, texels));

  struct Case {
    bool packed, keyed, unfiltered, bilinear;
  };
  // Bilinear only with no key and either the archive's file or TexLoad: the archive path draws
  // bilinear even through TexLoadUnfiltered, and a key turns filtering off on both paths.
  const Case cases[] = {
      {false, false, false, true}, {false, true, false, false}, {false, false, true, false},
      {false, true, true, false},  {true, false, false, true},  {true, true, false, false},
      {true, false, true, true},   {true, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "packed " << c.packed << " keyed " << c.keyed << " unfiltered "
                                    << c.unfiltered);
    // Mounted once, at the first packed case; from then on "filt.3df" loads the archive's
    // FILT.TEX.
    if (c.packed && !gPakMounted) Mount(set);
    TexSetColourKey(c.keyed ? 255 : -1, 0, 255);
    TextureRecord* record = c.unfiltered ? TexLoadUnfiltered("filt.3df") : TexLoad("filt.3df");
    ASSERT_NE(record, nullptr);
    const int32_t handle = TexDownload(record);
    TexFree(record);
    RdrClear(0, 0, 0);
    DrawTexture(handle, 256, 256, 0, 0, 64, 64);
    if (c.bilinear)
      EXPECT_GT(BlendedPixels(32, 0, 64), 0);
    else
      EXPECT_EQ(BlendedPixels(32, 0, 64), 0);
  }
  EXPECT_TRUE(gScreens.fatal.empty());
}

// Every field from the file's own table, byte by byte: a 16x8 ARGB1555
// texture (aspect 2:1, level 4 for a 16-texel side).
TEST_F(BackendTest, TexFileIsReadFieldByField) {
  datakit::ByteWriter w;
  // Little-endian u32 fields: width 16, height 8, level 4 twice, aspect 2 and format 11.
  const uint8_t header[24] = {16, 0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 11, 0, 0, 0};
  w.Raw(header, sizeof header);
  std::vector<uint16_t> texels(128);
  for (size_t i = 0; i < texels.size(); ++i) {
    // Odd texels carry bit 15, and each texel is written low byte first.
    texels[i] = static_cast<uint16_t>(i * 0x0101 + (i & 1 ? 0x8000 : 0));
    w.U8(static_cast<uint8_t>(texels[i]));
    w.U8(static_cast<uint8_t>(texels[i] >> 8));
  }
  const Bytes file = w.Take();
  ASSERT_EQ(file.size(), 24u + 256u);
  // datakit's writer must give the same bytes as the hand-built file.
  EXPECT_EQ(datakit::MakeTex(datakit::TEX_ARGB1555, 16, 8, texels), file);

  datakit::PakSet set;
  set.archives[1].AddFile("TRACK\\BRICK.TEX", file);
  Mount(set);
  // A key that matches texel 0 changes nothing: the file's texels are final.
  TexSetColourKey(0, 0, 0);
  // A lower-case 3DF path finds the archive's TRACK\\BRICK.TEX; the record keeps the caller's path
  // with its extension made .3DF.
  TextureRecord* record = TexLoad("track\\brick.3df");
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->path, "track\\brick.3DF");
  EXPECT_STREQ(record->key, "BRICK");
  EXPECT_EQ(record->info.width, 16u);
  EXPECT_EQ(record->info.height, 8u);
  // Level 4 for a 16-texel side, as a side of 8 has level 5 and one of 32 level 3.
  EXPECT_EQ(record->info.smallLod, 4);
  EXPECT_EQ(record->info.largeLod, 4);
  EXPECT_EQ(record->info.aspect, 2);
  EXPECT_EQ(record->info.format, 11);
  EXPECT_EQ(record->info.memRequired, 256u);
  // The longer side maps to 256 and the shorter to 256 divided by the aspect, 128 here.
  EXPECT_EQ(record->sRange, 256);
  EXPECT_EQ(record->tRange, 128);
  EXPECT_EQ(Texels(record), texels);
  // The load counts its 256 texel bytes before any download.
  EXPECT_EQ(gTextureTable.texelBytes, 256);

  const int32_t handle = TexDownload(record);
  TexFree(record);
  ASSERT_GE(handle, 0);
  const TextureTableEntry& entry = gTextureTable.entries[0];
  EXPECT_STREQ(entry.path, "track\\brick.3DF");
  EXPECT_STREQ(entry.key, "BRICK");
  EXPECT_EQ(Val(entry.handle), static_cast<uint32_t>(handle));
  EXPECT_EQ(Val(entry.sRange), 256);
  EXPECT_EQ(Val(entry.tRange), 128);
  // The entry keeps the key in force at download, (0, 0, 0), although the file's texels were not
  // keyed.
  EXPECT_EQ(Val(entry.keyRed), 0);
}

// Every line of the text header and the big-endian texels, byte by byte: an
// 8x32 ARGB4444 texture (aspect 1:4).
TEST_F(BackendTest, File3dfIsReadLineByLine) {
  // Texels are stored big-endian with alpha F, red i % 16, green 15 - i % 16 and blue i / 16.
  const char header[] = "3df v1.1\nargb4444\nlod range: 32 32\naspect ratio: 1 4\n";
  Bytes file(header, header + sizeof header - 1);
  std::vector<uint16_t> texels(8 * 32);
  for (size_t i = 0; i < texels.size(); ++i) {
    texels[i] = static_cast<uint16_t>(0xF000 | (i % 16) << 8 | (15 - i % 16) << 4 | (i / 16));
    file.push_back(static_cast<uint8_t>(texels[i] >> 8));
    file.push_back(static_cast<uint8_t>(texels[i]));
  }
  EXPECT_EQ(datakit::Make3df(datakit::TEX3DF_ARGB4444, 8, 32, texels), file);
  Put("WALL.3DF", file);

  TextureRecord* record = TexLoad("wall.3df");
  ASSERT_NE(record, nullptr);
  EXPECT_STREQ(record->path, "wall.3DF");
  EXPECT_STREQ(record->key, "WALL");
  EXPECT_EQ(record->info.width, 8u);
  EXPECT_EQ(record->info.height, 32u);
  // A side of 32 is level 3 and aspect 1:4 is code 5; t, the longer side, reaches 256 and s a
  // quarter of it, 64; 8 x 32 texels of 2 bytes need 512.
  EXPECT_EQ(record->info.smallLod, 3);
  EXPECT_EQ(record->info.largeLod, 3);
  EXPECT_EQ(record->info.aspect, 5);
  EXPECT_EQ(record->info.format, 12);
  EXPECT_EQ(record->info.memRequired, 512u);
  EXPECT_EQ(record->sRange, 64);
  EXPECT_EQ(record->tRange, 256);
  // Host order, alpha from the largest colour nibble.
  std::vector<uint16_t> want(texels);
  for (uint16_t& t : want) {
    // For i = 1 the texel 0xF1E0 has nibbles 1, 14 and 0, so its alpha becomes 14 and it loads as
    // 0xE1E0.
    uint16_t a = std::max({(t >> 8) & 0xF, (t >> 4) & 0xF, t & 0xF});
    t = static_cast<uint16_t>(a << 12 | (t & 0x0FFF));
  }
  EXPECT_EQ(Texels(record), want);
  TexFree(record);
}

TEST_F(BackendTest, DamagedTexFilesAreRefusedWithoutLeaking) {
  struct Case {
    const char* what;
    Bytes file;
  };
  // Each case differs from GOOD.TEX (8 by 8, level 5, aspect 3, format 11, 128 texel bytes) in one
  // field; width 0x80000000 makes the byte count 2^32 and 0x10000 by 0x10000 makes the texel count
  // 2^32, past 32 bits.
  const Case cases[] = {
      {"short header", Bytes(23, 8)},
      {"empty file", Bytes{}},
      {"width not a power of two", TexFile(12, 8, 5, 2, 11, 12 * 8 * 2)},
      {"height zero", TexFile(8, 0, 5, 3, 11, 0)},
      {"wider than 256", TexFile(512, 64, 0, 0, 11, 512 * 64 * 2)},
      {"aspect code for another shape", TexFile(16, 8, 4, 3, 11, 256)},
      {"aspect code beyond the table", TexFile(8, 8, 5, 7, 11, 128)},
      {"negative aspect code", TexFile(8, 8, 5, 0xFFFFFFFF, 11, 128)},
      {"unknown format", TexFile(8, 8, 5, 3, 13, 128)},
      {"8-bit format", TexFile(8, 8, 5, 3, 5, 128)},
      {"truncated texels", TexFile(8, 8, 5, 3, 11, 127)},
      {"byte count overflows 32 bits", TexFile(0x80000000u, 1, 0, 0, 11, 64)},
      {"texel count overflows 32 bits", TexFile(0x10000, 0x10000, 0, 3, 11, 64)},
  };
  datakit::PakSet set;
  set.archives[1].AddFile("GOOD.TEX", TexFile(8, 8, 5, 3, 11, 128));
  for (const Case& c : cases) set.archives[1].AddFile("BAD" + std::to_string(&c - cases) + ".TEX", c.file);
  Mount(set);
  const uint32_t before = MemPoolUsedBytes();

  TextureRecord* good = TexLoad("good");
  EXPECT_NE(good, nullptr);  // the cases differ from a loadable file in one field
  TexFree(good);
  for (const Case& c : cases) {
    const std::string name = "bad" + std::to_string(&c - cases);
    EXPECT_EQ(TexLoad(name.c_str()), nullptr) << c.what;
  }
  EXPECT_EQ(MemPoolUsedBytes(), before);
  // Only the good file's 128 bytes stay counted: the refused loads add none, and TexFree takes
  // none back.
  EXPECT_EQ(gTextureTable.texelBytes, 128);
  // A damaged file in the archive is refused without a fatal report.
  EXPECT_TRUE(gScreens.fatal.empty());
}

TEST_F(BackendTest, Damaged3dfFilesAreRefusedWithoutLeaking) {
  const std::string good = "3df v1.1\nargb1555\nlod range: 8 8\naspect ratio: 1 1\n";
  struct Case {
    const char* what;
    Bytes file;
  };
  // Each case differs from the good header in one point; aspect 8:1 at a level of side 4 would
  // leave the short side at half a texel, and the header without its last line feed has no texels
  // after it.
  const Case cases[] = {
      {"carriage return after the signature",
       File3df("3df v1.1\r\nargb1555\nlod range: 8 8\naspect ratio: 1 1\n", 128)},
      {"other version", File3df("3df v1.0\nargb1555\nlod range: 8 8\naspect ratio: 1 1\n", 128)},
      {"unknown format", File3df("3df v1.1\nrgb332\nlod range: 8 8\naspect ratio: 1 1\n", 128)},
      {"one level size", File3df("3df v1.1\nargb1555\nlod range: 8\naspect ratio: 1 1\n", 128)},
      {"level of 512", File3df("3df v1.1\nargb1555\nlod range: 512 512\naspect ratio: 1 1\n", 512 * 512 * 2)},
      {"level not a power of two", File3df("3df v1.1\nargb1555\nlod range: 12 12\naspect ratio: 1 1\n", 288)},
      {"unknown aspect", File3df("3df v1.1\nargb1555\nlod range: 8 8\naspect ratio: 3 1\n", 128)},
      {"aspect too narrow for the level", File3df("3df v1.1\nargb1555\nlod range: 4 4\naspect ratio: 8 1\n", 64)},
      {"truncated texels", File3df(good, 127)},
      {"header without its last line feed", File3df(good.substr(0, good.size() - 1), 0)},
      {"header longer than 128 bytes",
       File3df("3df v1.1\nargb1555\nlod range: 8 8\n" + std::string(120, ' ') + "aspect ratio: 1 1\n", 128)},
      {"empty file", Bytes{}},
  };
  Put("good.3df", File3df(good, 128));
  for (const Case& c : cases) Put("bad" + std::to_string(&c - cases) + ".3df", c.file);
  const uint32_t before = MemPoolUsedBytes();

  TextureRecord* loaded = TexLoad("good.3df");
  EXPECT_NE(loaded, nullptr);
  TexFree(loaded);
  for (const Case& c : cases) {
    const std::string name = "bad" + std::to_string(&c - cases) + ".3df";
    EXPECT_EQ(TexLoad(name.c_str()), nullptr) << c.what;
    // Both loaders must refuse each file.
    EXPECT_EQ(TexLoadUnfiltered(name.c_str()), nullptr) << c.what;
  }
  EXPECT_EQ(TexLoad("absent.3df"), nullptr);
  EXPECT_EQ(MemPoolUsedBytes(), before);
  EXPECT_TRUE(gScreens.fatal.empty());  // loose files fail quietly
}

// A texture missing from the mounted archive is reported through gScreens.fatal with the path
// exactly as the caller gave it, by either loader; a 30-character path sent to TexLoadPacked is
// reported as given too.
TEST_F(BackendTest, MissingPackedTextureIsReportedWithTheCallersPath) {
  datakit::PakSet set;
  set.archives[1].AddFile("TRACK\\HERE.TEX", TexFile(8, 8, 5, 3, 11, 128));
  Mount(set);
  const uint32_t before = MemPoolUsedBytes();
  EXPECT_EQ(TexLoad("track\\gone.3df"), nullptr);
  EXPECT_EQ(TexLoadUnfiltered("Track\\Gone"), nullptr);
  // A path of 30 characters: too long for any name the archive could hold.
  const std::string longPath = "track\\twenty_letter_name_x.3df";
  ASSERT_EQ(longPath.size(), 30u);
  EXPECT_EQ(TexLoadPacked(longPath.c_str()), nullptr);
  EXPECT_EQ(gScreens.fatal, (std::vector<std::string>{"track\\gone.3df", "Track\\Gone", longPath}));
  // Nothing was loaded, so the pool and texelBytes stay where they began.
  EXPECT_EQ(MemPoolUsedBytes(), before);
  EXPECT_EQ(gTextureTable.texelBytes, 0);
}
