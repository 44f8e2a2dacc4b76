#include "hal/fs.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <ctime>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

bool Exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

std::string Folded(const std::string& name) {
  std::string key = name;
  for (char& c : key)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return key;
}

// The game asks for names in another case than the files have, hundreds of
// times before a race: each folder is listed once, case-folded, and the
// listing kept while the folder stays as it was. A folder is taken as changed
// when its modification time moves or this process wrote into it; a listing
// read while its folder's time was that recent is not kept, since a change
// within the same tick of the clock would not move it.
struct FolderListing {
  timespec modified{};
  uint64_t writes = 0;
  bool keep = false;
  std::unordered_map<std::string, std::string> byFoldedName;  // the smallest of each case's twins
};

// Never destroyed: files are still looked up by what runs at the program's
// exit (the audio dump is written then), after the statics have gone.
struct Listings {
  std::mutex lock;
  std::unordered_map<std::string, FolderListing> byFolder;
};
Listings& TheListings() {
  static Listings* listings = new Listings;
  return *listings;
}
std::atomic<uint64_t> gOwnWrites{0};

constexpr int64_t RECENT_NS = 100'000'000;

bool SameTime(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

bool ReadListing(const std::string& dir, const struct stat& st, FolderListing* listing) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return false;
  listing->byFoldedName.clear();
  while (dirent* e = ::readdir(d)) {
    auto [at, added] = listing->byFoldedName.emplace(Folded(e->d_name), e->d_name);
    if (!added && std::string(e->d_name) < at->second) at->second = e->d_name;
  }
  ::closedir(d);
  listing->modified = st.st_mtim;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const int64_t age = (static_cast<int64_t>(now.tv_sec) - st.st_mtim.tv_sec) * 1'000'000'000 +
                      (now.tv_nsec - st.st_mtim.tv_nsec);
  listing->keep = age > RECENT_NS;
  return true;
}

// The smallest case-insensitive match keeps the choice stable whatever order
// the directory lists its entries in.
bool FindCaseInsensitive(const std::string& folder, const std::string& name, std::string* found) {
  const std::string dir = folder.empty() ? "." : folder;
  struct stat st;
  if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  const uint64_t writes = gOwnWrites.load();
  Listings& listings = TheListings();
  std::lock_guard<std::mutex> hold(listings.lock);
  FolderListing& listing = listings.byFolder[dir];
  if (!listing.keep || !SameTime(listing.modified, st.st_mtim) || listing.writes != writes) {
    if (!ReadListing(dir, st, &listing)) {
      listings.byFolder.erase(dir);
      return false;
    }
    listing.writes = writes;
  }
  const auto at = listing.byFoldedName.find(Folded(name));
  if (at == listing.byFoldedName.end()) return false;
  *found = at->second;
  return true;
}

// Something this process did may have changed a folder's names.
void NoteOwnWrite() { ++gOwnWrites; }

}  // namespace

std::string HalResolvePath(const char* gamePath) {
  std::string path(gamePath ? gamePath : "");
  for (char& c : path)
    if (c == '\\') c = '/';

  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    parts.push_back(path.substr(start, slash - start));
    start = slash + 1;
  }

  std::string out;
  bool matching = true;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (i > 0) out += '/';
    if (part.empty() || part == "." || part == ".." || !matching) {
      out += part;
      continue;
    }
    std::string candidate = out + part;
    if (Exists(candidate)) {
      out = candidate;
      continue;
    }
    std::string found;
    if (FindCaseInsensitive(out, part, &found)) {
      out += found;
    } else {
      out += part;
      matching = false;
    }
  }
  return out;
}

int HalFdOpen(const char* gamePath, HalOpenMode mode) {
  int flags = 0;
  switch (mode) {
    case HAL_OPEN_READ: flags = O_RDONLY; break;
    case HAL_OPEN_WRITE_CREATE: flags = O_WRONLY | O_CREAT; break;
    case HAL_OPEN_READ_WRITE: flags = O_RDWR; break;
    case HAL_OPEN_WRITE: flags = O_WRONLY; break;
    default: return -1;
  }
  std::string path = HalResolvePath(gamePath);
  if (path.empty()) return -1;
  int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0644);
  if (flags & O_CREAT) NoteOwnWrite();
  if (fd < 0) return -1;
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

int HalFdClose(int fd) { return ::close(fd) == 0 ? 0 : -1; }

int64_t HalFdRead(int fd, void* buffer, uint64_t count) {
  uint64_t done = 0;
  auto* p = static_cast<char*>(buffer);
  while (done < count) {
    ssize_t n = ::read(fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<uint64_t>(n);
  }
  return static_cast<int64_t>(done);
}

int64_t HalFdWrite(int fd, const void* buffer, uint64_t count) {
  uint64_t done = 0;
  auto* p = static_cast<const char*>(buffer);
  while (done < count) {
    ssize_t n = ::write(fd, p + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    done += static_cast<uint64_t>(n);
  }
  return static_cast<int64_t>(done);
}

int64_t HalFdSeek(int fd, int64_t offset, int origin) {
  int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
  if (whence < 0) return -1;
  off_t r = ::lseek(fd, static_cast<off_t>(offset), whence);
  return r < 0 ? -1 : static_cast<int64_t>(r);
}

int64_t HalFdLength(int fd) {
  struct stat st;
  if (::fstat(fd, &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}

namespace {

// Makes the rename itself survive a crash; the new file is complete by then
// whatever happens here.
void SyncFolder(const std::string& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The folder a resolved path lies in ("." when it names none), and its last
// component where `name` is given.
std::string FolderOf(const std::string& target, std::string* name = nullptr) {
  const size_t slash = target.rfind('/');
  if (name) *name = slash == std::string::npos ? target : target.substr(slash + 1);
  return slash == std::string::npos ? "." : slash == 0 ? "/" : target.substr(0, slash);
}

// A name beside `target` that nothing else holds, created and opened for writing.
int CreateTemporary(const std::string& target, mode_t mode, std::string* temporary) {
  static std::atomic<uint32_t> serial{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temporary = target + "." + std::to_string(::getpid()) + "." + std::to_string(serial++) + ".tmp";
    int fd = ::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

bool HalWriteFileAtomic(const char* gamePath, const void* data, uint64_t size) {
  if (!gamePath || (!data && size > 0)) return false;
  const std::string target = HalResolvePath(gamePath);
  if (target.empty() || target.back() == '/') return false;
  const std::string folder = FolderOf(target);

  struct stat old;
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  if (replacing && !S_ISREG(old.st_mode)) return false;

  std::string temporary;
  int fd = CreateTemporary(target, 0666, &temporary);
  NoteOwnWrite();
  if (fd < 0) return false;
  bool ok = !replacing || ::fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && HalFdWrite(fd, data, size) == static_cast<int64_t>(size);
  ok = ok && ::fsync(fd) == 0;
  ok = ::close(fd) == 0 && ok;
  ok = ok && ::rename(temporary.c_str(), target.c_str()) == 0;
  if (!ok) ::unlink(temporary.c_str());
  NoteOwnWrite();
  if (!ok) return false;
  SyncFolder(folder);
  return true;
}

namespace {

// "<pid>.<n>.tmp" after the file's name and its dot: the process's id, or 0
// for any other name.
pid_t TemporaryOwner(const char* rest) {
  const char* p = rest;
  pid_t pid = 0;
  for (; *p >= '0' && *p <= '9'; ++p) {
    if (pid > 100000000) return 0;
    pid = pid * 10 + (*p - '0');
  }
  if (p == rest || *p++ != '.') return 0;
  const char* serial = p;
  while (*p >= '0' && *p <= '9') ++p;
  if (p == serial || std::string(p) != ".tmp") return 0;
  return pid;
}

}  // namespace

int HalRemoveStaleTemporaries(const char* gamePath) {
  if (!gamePath) return 0;
  const std::string target = HalResolvePath(gamePath);
  if (target.empty() || target.back() == '/') return 0;
  std::string name;
  const std::string folder = FolderOf(target, &name);
  const std::string prefix = name + ".";
  DIR* d = ::opendir(folder.c_str());
  if (!d) return 0;
  std::vector<std::string> stale;
  while (dirent* e = ::readdir(d)) {
    if (std::strncmp(e->d_name, prefix.c_str(), prefix.size()) != 0) continue;
    const pid_t owner = TemporaryOwner(e->d_name + prefix.size());
    // A process that still runs may be saving into it this moment.
    if (owner <= 0 || owner == ::getpid() || ::kill(owner, 0) == 0 || errno != ESRCH) continue;
    stale.push_back(folder + "/" + e->d_name);
  }
  ::closedir(d);
  int removed = 0;
  for (const std::string& path : stale) {
    struct stat st;
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::unlink(path.c_str()) == 0) ++removed;
  }
  if (removed > 0) NoteOwnWrite();
  return removed;
}
