/*
 * Loads textures into records, either from a loose .3DF file through the accelerator's reader or
 * from a mounted pak, and reserves accelerator memory for each. The filter is point sampling while
 * a colour key is set and bilinear otherwise. Loose loads also run an alpha or colour-key pass
 * over the texels. TexDownload later sends a record's texels to its handle, copies the record's
 * key, path, current colour key and ranges into the next texture-table entry, and frees the
 * texels. TexMemReset empties that table and the byte tally. Bytes of every successful load are
 * added to texelBytes.
 */
#include "backend_glide/glide.h"

#include <cstring>
#include <string>

#include "backend_common/drum_glyph.h"
#include "engine3d/model3ds.h"
#include "hal/gfx/gfx3df.h"
#include "platform/fatal.h"
#include "platform/mem.h"
#include "platform/pak.h"

namespace {

TexLoadNames gNames;

// A red component of -1 means no colour key is set; any other value means one is.
bool ColourKeySet() { return gRdrState.colourKeyR != -1; }

void SetRanges(TextureRecord* record) { TexAspectRanges(record->info.aspect, &record->sRange, &record->tRange); }

bool Reserve(TextureRecord* record, int32_t filter) {
  const TexInfo& info = record->info;
  // Reserves space on TMU0 without mipmaps, wrapping in both directions, with the same filter for
  // minification and magnification; a handle of -1 is the failure mark tested below.
  record->handle = GfxTexAllocateMemory(GFX_TMU0, GFX_MIPMAPLEVELMASK_BOTH, static_cast<int32_t>(info.width),
                                        static_cast<int32_t>(info.height), info.format, GFX_MIPMAP_DISABLE,
                                        info.smallLod, info.largeLod, info.aspect, GFX_TEXTURECLAMP_WRAP,
                                        GFX_TEXTURECLAMP_WRAP, filter, filter, 0.0f, false);
  return record->handle != -1;
}

// Frees the texels before the record itself; every failure path after the record is allocated goes
// through here.
void FreeRecord(TextureRecord* record) {
  if (record->info.data) MemFree(record->info.data);
  MemFree(record);
}

// A loose .3DF file through the accelerator's own reader.
TextureRecord* LoadLoose(const char* path, int32_t filter) {
  TexTakeNames(&gNames, path, ".3DF");
  TextureRecord* record = TexNewRecord();
  if (!record) return nullptr;
  Gfx3dfInfo file{};
  if (!Gfx3dfGetInfo(gNames.path, &file)) {
    MemFree(record);
    return nullptr;
  }
  // The size reported by Gfx3dfGetInfo sizes the buffer that Gfx3dfLoad fills.
  file.data = MemAlloc(file.memRequired);
  // The record takes the buffer before the null test, so the FreeRecord on the failure path below
  // also releases it.
  record->info = TexInfo{file.width, file.height, file.smallLod, file.largeLod, file.aspect, file.format, {},
                         file.data, file.memRequired};
  std::memcpy(record->info.table, file.table, sizeof file.table);
  if (!file.data || !Gfx3dfLoad(gNames.path, &file)) {
    FreeRecord(record);
    return nullptr;
  }
  TexFillNames(record, gNames);
  SetRanges(record);
  if (!Reserve(record, filter)) {
    FreeRecord(record);
    return nullptr;
  }
  TexFixupTexels(record);
  gTextureTable.texelBytes += static_cast<int32_t>(record->info.memRequired);
  return record;
}

}  // namespace

TextureRecord* TexLoad(const char* path) {
  if (gPakMounted) return TexLoadPacked(path);
  // With a colour key set, a loose file loads point-sampled rather than bilinear.
  if (ColourKeySet()) return TexLoadUnfiltered(path);
  return LoadLoose(path, GFX_TEXTUREFILTER_BILINEAR);
}

TextureRecord* TexLoadUnfiltered(const char* path) {
  if (gPakMounted) return TexLoadPacked(path);
  return LoadLoose(path, GFX_TEXTUREFILTER_POINT_SAMPLED);
}

TextureRecord* TexLoadPacked(const char* path) {
  uint32_t size = 0;
  TextureRecord* record = nullptr;
  uint8_t* file = TexReadPacked(path, &size, &record);
  if (!file) return nullptr;
  if (record) {
    record->info.data = MemAlloc(record->info.memRequired);
    if (record->info.data) {
      // The texels follow a header of TEX_FILE_HEADER_SIZE bytes in the packed file; the whole
      // file buffer is freed below on every path once it was read.
      std::memcpy(record->info.data, file + TEX_FILE_HEADER_SIZE, record->info.memRequired);
      SetRanges(record);
    }
    int32_t filter = ColourKeySet() ? GFX_TEXTUREFILTER_POINT_SAMPLED : GFX_TEXTUREFILTER_BILINEAR;
    if (!record->info.data || !Reserve(record, filter)) {
      FreeRecord(record);
      record = nullptr;
    } else {
      gTextureTable.texelBytes += static_cast<int32_t>(record->info.memRequired);
    }
  }
  MemFree(file);
  return record;
}

void TexFixupTexels(TextureRecord* record) {
  auto* texels = static_cast<uint16_t*>(record->info.data);
  if (!texels) return;
  // Only the formats with an alpha channel get an alpha pass; RGB565 has none
  // to set and is drawn opaque.
  if (record->info.format == TEX_FMT_ARGB_4444)
    TexAlphaFromColour(texels, record->info.width, record->info.height);
  else if (record->info.format == TEX_FMT_ARGB_1555)
    TexApplyColourKey(texels, record->info.width, record->info.height);
}

int32_t TexDownload(TextureRecord* record) {
  // The table is full at TEX_TABLE_SIZE entries, so the slot taken below is always in range.
  if (!record || gTextureTable.count >= TEX_TABLE_SIZE) return -1;
  // A record downloaded once has no texels left, and a download the board
  // refuses leaves nothing to draw: neither may take a table entry. The
  // record keeps whatever texels it has, for the caller to free.
  if (!record->info.data ||
      !GfxTexDownloadMipMap(record->handle, static_cast<const uint16_t*>(record->info.data), nullptr))
    return -1;
  TextureTableEntry& entry = gTextureTable.entries[gTextureTable.count];
  std::memcpy(entry.key, record->key, TEX_KEY_SIZE);
  std::memcpy(entry.path, record->path, TEX_PATH_SIZE);
  // The key is stored as it is now, so a later change of colour key leaves this entry alone; with
  // no key set, the -1 stores as 65535.
  entry.keyRed = static_cast<uint16_t>(gRdrState.colourKeyR);
  entry.keyGreen = static_cast<uint16_t>(gRdrState.colourKeyG);
  entry.keyBlue = static_cast<uint16_t>(gRdrState.colourKeyB);
  // After this the record holds no texels, so a second download of it returns -1.
  MemFree(record->info.data);
  record->info.data = nullptr;
  entry.handle = static_cast<uint32_t>(record->handle);
  entry.sRange = record->sRange;
  entry.tRange = record->tRange;
  ++gTextureTable.count;
  return record->handle;
}

bool TexDownloadTexels(int32_t handle, const uint16_t* texels) {
  const uint32_t held = MemBlockSize(texels);
  // A block size of zero skips the check; otherwise each texel takes two bytes. For a 64x64
  // texture needing 4096 texels, an 8000-byte block holds 4000 and is refused.
  if (held != 0 && held / 2 < GfxTexTexelCount(handle)) return false;
  return GfxTexDownloadMipMap(handle, texels, nullptr);
}

void TexFree(TextureRecord* record) {
  if (record) FreeRecord(record);
}

void* TexLock(void* texels) { return texels; }
// Texels stay in the record's own memory here: there is nothing to unlock,
// and faces address textures in texels.
void TexUnlock(void*) {}
void TexNormalizeFaceCoords(TextureTable*) {}

void MeshFaceTexCoords(Face* face, const Vertex* vertices, const TextureTableEntry* texture) {
  MeshScaleFaceTexCoords(face, vertices, texture);
}

// The accelerator samples in texels.
void TexCoordUnits(uint32_t, float* sUnit, float* tUnit) {
  *sUnit = 1.0f;
  *tUnit = 1.0f;
}

// Clears the count and byte tally together with the accelerator's texture memory, so the next
// download fills entry zero again.
void TexMemReset() {
  gTextureTable.count = 0;
  gTextureTable.texelBytes = 0;
  GfxTexMemReset();
}

void MenuDrumMapGlyph(MeshHeader* ring, int32_t position, int32_t font0, int32_t font1) {
  // The accelerator samples in texels.
  DrumMapGlyphFaces(ring, position, font0, font1, DrumTexelsInTexels);
}
