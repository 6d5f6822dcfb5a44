/*
 * Layers over another file system that pass calls on and change chosen results: fixed disk space,
 * failing or lost writes, write protection, and a power cut that loses what was not synced. The
 * forwarding layer hands each file it opens to WrapFile, where a layer can put its own file around
 * it. The files of the fault and power cut layers share one state object with their file system,
 * so counts and cuts run across all of them. A power cut is tried by CutAfter, then a run that may
 * end in ProgramKilled, then PowerCut, which rewrites the target to what would have survived.
 */
#include "platform/file_doubles.hpp"

#include <algorithm>
#include <cctype>
#include <random>
#include <utility>

#include "platform/dos_names.hpp"

namespace kv {

int ForwardingFileSystem::CreateFile(std::string_view dos_name, std::unique_ptr<BlockFile>* file) {
  // Opening into a local leaves the caller's *file as it was when the target fails.
  std::unique_ptr<BlockFile> opened;
  int rc = target_.CreateFile(dos_name, &opened);
  if (rc == io::kOk) *file = WrapFile(dos_name, std::move(opened));
  return rc;
}

int ForwardingFileSystem::OpenFile(std::string_view dos_name, OpenMode mode,
                                   std::unique_ptr<BlockFile>* file) {
  std::unique_ptr<BlockFile> opened;
  int rc = target_.OpenFile(dos_name, mode, &opened);
  if (rc == io::kOk) *file = WrapFile(dos_name, std::move(opened));
  return rc;
}

int ForwardingFileSystem::CreateReplacement(std::string_view dos_name,
                                            std::unique_ptr<BlockFile>* file) {
  std::unique_ptr<BlockFile> opened;
  int rc = target_.CreateReplacement(dos_name, &opened);
  if (rc == io::kOk) *file = WrapFile(dos_name, std::move(opened));
  return rc;
}

// The plain layer adds nothing. Replacements come through here too, with nothing to mark them, so
// a layer that must tell them apart overrides CreateReplacement as well.
std::unique_ptr<BlockFile> ForwardingFileSystem::WrapFile(std::string_view,
                                                          std::unique_ptr<BlockFile> file) {
  return file;
}

int64_t FixedSpaceFileSystem::DiskFree(int drive) {
  int64_t real = ForwardingFileSystem::DiskFree(drive);
  // A negative answer is an error and goes through unchanged; only a successful answer is replaced
  // by the fixed figure.
  return real >= 0 && disk_free_ ? *disk_free_ : real;
}

int64_t FixedSpaceFileSystem::DiskSize(int drive) {
  int64_t real = ForwardingFileSystem::DiskSize(drive);
  return real >= 0 && disk_size_ ? *disk_size_ : real;
}

namespace {

// The last character stays even if it is a separator, so that "\" does not turn into an empty
// name.
std::string_view WithoutEndSeparator(std::string_view name) {
  while (name.size() > 1 && (name.back() == '\\' || name.back() == '/')) name.remove_suffix(1);
  return name;
}

}  // namespace

void FixedSpaceFileSystem::SetOtherDisk(std::string_view dos_directory, int64_t bytes) {
  // An empty directory switches the other disk off, since DiskFreeAt takes an empty name as none
  // set.
  other_disk_ = std::string(WithoutEndSeparator(dos_directory));
  other_disk_free_ = bytes;
}

int64_t FixedSpaceFileSystem::DiskFreeAt(std::string_view dos_directory) {
  int64_t real = ForwardingFileSystem::DiskFreeAt(dos_directory);
  if (real < 0) return real;
  const std::string_view directory = WithoutEndSeparator(dos_directory);
  // The match must end at a separator or at the end of the name: with "C:\DATA" set, "c:\data\OLD"
  // is on the other disk and "C:\DATA2" is not.
  if (!other_disk_.empty() && directory.size() >= other_disk_.size() &&
      EqualIgnoringCase(directory.substr(0, other_disk_.size()), other_disk_) &&
      (directory.size() == other_disk_.size() || directory[other_disk_.size()] == '\\' ||
       directory[other_disk_.size()] == '/'))
    return other_disk_free_;
  return disk_free_ ? *disk_free_ : real;
}

// A file whose reads, writes and syncs are counted in the shared state, which also decides when
// its writes go wrong. The replacement flag matters to Close alone.
class FaultyFileSystem::File final : public ForwardingBlockFile {
 public:
  File(std::unique_ptr<BlockFile> target, std::shared_ptr<State> state, bool replacement)
      : ForwardingBlockFile(std::move(target)),
        state_(std::move(state)),
        replacement_(replacement) {}

  // A replacement that may not be put in place is dropped, which removes it.
  int Close() override {
    if (!replacement_ || released_) return ForwardingBlockFile::Close();
    // Set before the outcome is known, so a second Close neither counts another commit nor drops
    // the target again.
    released_ = true;
    if (state_->commit_answer != io::kOk) {
      DropTarget();
      return state_->commit_answer;
    }
    const int rc = ForwardingBlockFile::Close();
    if (rc == io::kOk) ++state_->commits;
    return rc;
  }

  int ReadAt(int64_t offset, void* buffer, size_t length) override {
    ++state_->reads;
    return ForwardingBlockFile::ReadAt(offset, buffer, length);
  }

  int WriteAt(int64_t offset, const void* buffer, size_t length) override {
    State& s = *state_;
    // The number of this write, from 0 across all files; it is used up even when the write is then
    // cut or fails.
    const int64_t write = s.writes++;
    // A negative cut_at means no cut. Once reached, the cut holds for every later write until Heal
    // or a new CutWritesAfter.
    if (s.cut_at >= 0 && write >= s.cut_at) {
      switch (s.how) {
        case Cut::kFail:
          return s.code;
        case Cut::kDrop:
          // The caller is told that the write succeeded, though nothing reached the target.
          return io::kOk;
        case Cut::kKill:
          // Only the first cut write stops the program; anything that still
          // writes while the stop unwinds is lost like the rest.
          if (write == s.cut_at) throw ProgramKilled{write};
          return io::kOk;
      }
      return io::kOk;
    }
    // The budget is the number of bytes that still fit, negative for no limit. With 100 left, a
    // write of 512 stores its first 100, answers an error and leaves 0, as a disk that fills up
    // would.
    if (s.budget >= 0 && static_cast<int64_t>(length) > s.budget) {
      const auto fits = static_cast<size_t>(s.budget);
      s.budget = 0;
      if (fits > 0) ForwardingBlockFile::WriteAt(offset, buffer, fits);
      return io::kWriteError;
    }
    if (s.budget >= 0) s.budget -= static_cast<int64_t>(length);
    return ForwardingBlockFile::WriteAt(offset, buffer, length);
  }

  // Answered here: waiting for the disk would change nothing a test sees.
  int Sync() override {
    ++state_->syncs;
    return state_->sync_answer;
  }

 private:
  std::shared_ptr<State> state_;
  bool replacement_;
  bool released_ = false;
};

int FaultyFileSystem::CreateFile(std::string_view dos_name, std::unique_ptr<BlockFile>* file) {
  // A preset answer is given before the target is asked, so nothing is created there.
  if (create_answer_ != io::kOk) return create_answer_;
  return ForwardingFileSystem::CreateFile(dos_name, file);
}

int FaultyFileSystem::OpenFile(std::string_view dos_name, OpenMode mode,
                               std::unique_ptr<BlockFile>* file) {
  if (open_answer_ != io::kOk) return open_answer_;
  return ForwardingFileSystem::OpenFile(dos_name, mode, file);
}

int FaultyFileSystem::CreateReplacement(std::string_view dos_name,
                                        std::unique_ptr<BlockFile>* file) {
  if (replace_answer_ != io::kOk) return replace_answer_;
  std::unique_ptr<BlockFile> opened;
  int rc = target().CreateReplacement(dos_name, &opened);
  // Built here rather than through WrapFile, because the file must know that it is a replacement
  // for Close to apply commit_answer.
  if (rc == io::kOk) *file = std::make_unique<File>(std::move(opened), state_, true);
  return rc;
}

void FaultyFileSystem::CutWritesAfter(int64_t allowed, Cut how, int code) {
  // Counted from the writes already made: after 5 writes, an allowance of 2 lets numbers 5 and 6
  // through and cuts number 7.
  state_->cut_at = state_->writes + allowed;
  state_->how = how;
  state_->code = code;
}

// Takes effect at once for files already open, since they share the state. The counters and the
// preset answers stay as they are.
void FaultyFileSystem::Heal() {
  state_->cut_at = -1;
  state_->budget = -1;
}

std::unique_ptr<BlockFile> FaultyFileSystem::WrapFile(std::string_view,
                                                      std::unique_ptr<BlockFile> file) {
  return std::make_unique<File>(std::move(file), state_, false);
}

bool WriteProtectedFileSystem::Exists(std::string_view dos_name) {
  return !target().FindFiles(dos_name).empty();
}

int WriteProtectedFileSystem::CreateFile(std::string_view dos_name,
                                         std::unique_ptr<BlockFile>* file) {
  // A protected disk refuses new files as well; the other scope refuses only names that already
  // exist.
  if (scope_ == Scope::kDisk || Exists(dos_name)) return io::kAccessDenied;
  return ForwardingFileSystem::CreateFile(dos_name, file);
}

int WriteProtectedFileSystem::OpenFile(std::string_view dos_name, OpenMode mode,
                                       std::unique_ptr<BlockFile>* file) {
  if (mode == OpenMode::kReadWrite) {
    // Counts attempts, including those that are then refused or find no file.
    ++write_opens_;
    // A file that is not there is not there, protected or not.
    if (Exists(dos_name)) return io::kAccessDenied;
  }
  return ForwardingFileSystem::OpenFile(dos_name, mode, file);
}

int WriteProtectedFileSystem::CreateReplacement(std::string_view dos_name,
                                                std::unique_ptr<BlockFile>* file) {
  if (scope_ == Scope::kDisk || Exists(dos_name)) return io::kAccessDenied;
  return ForwardingFileSystem::CreateReplacement(dos_name, file);
}

int WriteProtectedFileSystem::RemoveFile(std::string_view dos_name) {
  if (scope_ == Scope::kDisk) return io::kAccessDenied;
  return ForwardingFileSystem::RemoveFile(dos_name);
}

std::vector<DirEntry> WriteProtectedFileSystem::FindFiles(std::string_view dos_pattern) {
  std::vector<DirEntry> found = ForwardingFileSystem::FindFiles(dos_pattern);
  // On a protected disk directories are marked too; otherwise only files are.
  for (DirEntry& entry : found)
    if (scope_ == Scope::kDisk || (entry.Attributes & attr::kDirectory) == 0)
      entry.Attributes |= attr::kReadOnly;
  return found;
}

namespace {

// Makes the key under which a file is followed, so that oaks.dat and OAKS.DAT share one entry. The
// cast is needed because toupper is undefined for negative values other than EOF.
std::string Capitals(std::string_view name) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return key;
}

std::string DirectoryPart(std::string_view key) {
  std::string_view directory, last;
  SplitDosName(key, &directory, &last);
  return std::string(directory);
}

}  // namespace

// Each write goes to the target, where the program can read it back, and also to the pending list
// of the file's inode, where it waits for a sync. A replacement starts with an inode of its own,
// which its name takes over only at Close.
class PowerCutFileSystem::File final : public ForwardingBlockFile {
 public:
  File(std::unique_ptr<BlockFile> target, std::shared_ptr<State> state,
       std::shared_ptr<Inode> inode)
      : ForwardingBlockFile(std::move(target)),
        state_(std::move(state)),
        inode_(std::move(inode)) {}
  // A replacement of the file of that name.
  File(std::unique_ptr<BlockFile> target, std::shared_ptr<State> state, PowerCutFileSystem& owner,
       std::string_view replaces)
      : File(std::move(target), std::move(state), std::make_shared<Inode>()) {
    // A plain pointer, unlike the shared state: the file system must outlive an open replacement,
    // whose Close calls back into it.
    owner_ = &owner;
    replaces_ = std::string(replaces);
  }

  int Close() override {
    // An empty name marks an ordinary file or a replacement already dealt with, so a second Close
    // only forwards.
    if (replaces_.empty()) return ForwardingBlockFile::Close();
    if (state_->dead) {
      // The machine stopped first: the replacement never takes the place.
      DropTarget();
      replaces_.clear();
      return io::kOk;
    }
    // Putting a replacement in place counts as one directory sync. If the cut falls here, the
    // exception leaves before the target commits and the old file stays.
    Stopped(*state_, state_->directory_syncs);
    const int rc = ForwardingBlockFile::Close();
    if (rc == io::kOk) owner_->PutInPlace(replaces_, inode_);
    replaces_.clear();
    return rc;
  }

  int WriteAt(int64_t offset, const void* buffer, size_t length) override {
    // The cut throws once; later writes claim success and do nothing, so that code running during
    // the unwinding gets no further errors.
    if (Stopped(*state_, state_->writes)) return io::kOk;
    const int rc = ForwardingBlockFile::WriteAt(offset, buffer, length);
    // Recorded only after the target took the write, and as a copy, since the caller may reuse its
    // buffer.
    if (rc == io::kOk && inode_ != nullptr)
      inode_->pending.push_back({offset, std::string(static_cast<const char*>(buffer), length)});
    return rc;
  }

  // The double's own record of what is durable is the disk that matters
  // here; the target's disk is not waited for.
  int Sync() override {
    if (Stopped(*state_, state_->syncs)) return io::kOk;
    if (inode_ != nullptr) Settle(*inode_);
    return io::kOk;
  }

  static void Apply(std::string& bytes, const Change& change) {
    // A negative offset stands for emptying the file, as creating over an existing one does.
    if (change.offset < 0) {
      bytes.clear();
      return;
    }
    const auto at = static_cast<size_t>(change.offset);
    // A write past the end fills the gap with zeros: 4 bytes at offset 10 of a 6-byte file give 14
    // bytes, with 6 to 9 zero.
    if (bytes.size() < at + change.bytes.size()) bytes.resize(at + change.bytes.size(), '\0');
    std::copy(change.bytes.begin(), change.bytes.end(), bytes.begin() + change.offset);
  }

  // The changes since the file's last sync reach the disk for good.
  static void Settle(Inode& inode) {
    // Order matters: a later write must win over an earlier one that it overlaps, and an emptying
    // must not wipe the writes made after it.
    for (const Change& change : inode.pending) Apply(inode.durable, change);
    inode.pending.clear();
  }

 private:
  std::shared_ptr<State> state_;
  std::shared_ptr<Inode> inode_;  // null: a file the double does not follow
  PowerCutFileSystem* owner_ = nullptr;
  std::string replaces_;  // the name a replacement is to take; empty for others
};

// Decides whether an event still happens. True means that the machine is already dead and the
// caller must do nothing; false means that the event was added to the given counter and may go
// ahead.
bool PowerCutFileSystem::Stopped(State& s, int64_t& counter) {
  if (s.dead) return true;
  // Writes, syncs and directory syncs share one numbering: after 3 writes and 1 sync the next
  // event is number 4, and a cut_at of 4 stops it.
  const int64_t event = s.writes + s.syncs + s.directory_syncs;
  if (s.cut_at >= 0 && event >= s.cut_at) {
    // Set before the throw, so that calls made while the exception unwinds return quietly instead
    // of throwing again.
    s.dead = true;
    throw ProgramKilled{event};
  }
  ++counter;
  return false;
}

// Finds the entry of a name or, at first sight, makes one from what the target holds, which is
// taken as durable. It must therefore run before the target's file is changed. A file that cannot
// be read gives null and is not followed; a missing one gives an entry with no inode.
PowerCutFileSystem::Entry* PowerCutFileSystem::Track(std::string_view dos_name) {
  const std::string key = Capitals(dos_name);
  if (auto it = state_->entries.find(key); it != state_->entries.end()) return &it->second;
  Entry entry;
  entry.name = std::string(dos_name);
  entry.directory = DirectoryPart(key);
  std::unique_ptr<BlockFile> file;
  const int rc = target().OpenFile(dos_name, OpenMode::kReadOnly, &file);
  if (rc == io::kOk) {
    auto inode = std::make_shared<Inode>();
    int64_t size = 0;
    if (file->Size(&size) != io::kOk) return nullptr;
    inode->durable.resize(static_cast<size_t>(size));
    if (size > 0 && file->ReadAt(0, inode->durable.data(), inode->durable.size()) != io::kOk)
      return nullptr;
    file->Close();
    // Both names share one inode, so an unsynced write is pending for both. They part only when
    // the name is removed, replaced or created anew.
    entry.now = inode;
    entry.durable = inode;
  } else if (rc != io::kNotFound) {
    return nullptr;
  }
  return &(state_->entries[key] = std::move(entry));
}

// Opens a file in the given mode, or creates it when there is no mode.
int PowerCutFileSystem::Open(std::string_view dos_name, std::optional<OpenMode> mode,
                             std::unique_ptr<BlockFile>* file) {
  // A stopped machine opens nothing.
  if (state_->dead) return io::kAccessDenied;
  // Comes before the target is called, because creating would empty the file before its old bytes
  // were recorded.
  Entry* entry = Track(dos_name);
  std::unique_ptr<BlockFile> opened;
  const int rc =
      mode ? target().OpenFile(dos_name, *mode, &opened) : target().CreateFile(dos_name, &opened);
  if (rc != io::kOk) return rc;
  std::shared_ptr<Inode> inode;
  if (entry != nullptr) {
    if (!mode) {
      if (entry->now != nullptr)
        entry->now->pending.push_back({-1, {}});
      else
        entry->now = std::make_shared<Inode>();
    }
    inode = entry->now;
  }
  *file = std::make_unique<File>(std::move(opened), state_, std::move(inode));
  return io::kOk;
}

int PowerCutFileSystem::CreateFile(std::string_view dos_name, std::unique_ptr<BlockFile>* file) {
  return Open(dos_name, std::nullopt, file);
}

int PowerCutFileSystem::OpenFile(std::string_view dos_name, OpenMode mode,
                                 std::unique_ptr<BlockFile>* file) {
  return Open(dos_name, mode, file);
}

int PowerCutFileSystem::CreateReplacement(std::string_view dos_name,
                                          std::unique_ptr<BlockFile>* file) {
  if (state_->dead) return io::kAccessDenied;
  // Records the old file while it is still in place. Left until PutInPlace, the record would be
  // read after the commit and hold the new bytes as the old ones.
  Track(dos_name);
  std::unique_ptr<BlockFile> opened;
  const int rc = target().CreateReplacement(dos_name, &opened);
  if (rc != io::kOk) return rc;
  *file = std::make_unique<File>(std::move(opened), state_, *this, dos_name);
  return io::kOk;
}

void PowerCutFileSystem::PutInPlace(std::string_view dos_name,
                                    const std::shared_ptr<Inode>& inode) {
  Entry* entry = Track(dos_name);
  if (entry == nullptr) return;
  // Contents are settled and the name is switched before SyncEntries copies it to the durable
  // side, so a replacement that was closed survives a cut whole.
  File::Settle(*inode);
  entry->now = inode;
  SyncEntries(entry->directory);
}

void PowerCutFileSystem::SyncEntries(const std::string& directory) {
  // Makes names durable, not contents: writes still pending in an inode stay pending. A removal
  // becomes final here, since its current inode is null.
  for (auto& [key, entry] : state_->entries)
    if (entry.directory == directory) entry.durable = entry.now;
}

int PowerCutFileSystem::RemoveFile(std::string_view dos_name) {
  if (state_->dead) return io::kOk;
  // Reads the contents before they are gone, so that PowerCut can bring the file back if the
  // removal was never synced.
  Entry* entry = Track(dos_name);
  const int rc = target().RemoveFile(dos_name);
  if (rc == io::kOk && entry != nullptr) entry->now = nullptr;
  return rc;
}

int PowerCutFileSystem::SyncDirectory(std::string_view dos_name) {
  if (Stopped(*state_, state_->directory_syncs)) return io::kOk;
  // The argument names an entry in the directory, not the directory itself: "C:\DATA\A.DAT"
  // settles the names under "C:\DATA\".
  SyncEntries(DirectoryPart(Capitals(dos_name)));
  return io::kOk;
}

void PowerCutFileSystem::CutAfter(int64_t allowed) {
  // The allowance runs from the events so far, and a machine that had stopped runs again.
  state_->cut_at = events() + allowed;
  state_->dead = false;
}

// Rewrites the target to what the disk would hold after the cut. A failure on one file makes the
// answer false, but the others are still handled.
bool PowerCutFileSystem::PowerCut(Unsynced unsynced, uint32_t seed) {
  std::mt19937 draw(seed);
  bool ok = true;
  for (auto& [key, entry] : state_->entries) {
    const Inode* inode = entry.durable.get();
    // Nothing is at stake when the name is settled and no change is pending: the target already
    // holds the right bytes.
    if (entry.durable == entry.now && (inode == nullptr || inode->pending.empty())) continue;
    // The directory never learned of this file, so it vanishes even if its contents were synced.
    if (inode == nullptr) {
      if (target().RemoveFile(entry.name) != io::kOk) ok = false;
      continue;
    }
    std::string bytes = inode->durable;
    if (unsynced == Unsynced::kSome)
      for (const Change& change : inode->pending)
        if (draw() % 2 == 0) File::Apply(bytes, change);
    std::unique_ptr<BlockFile> file;
    // Goes straight to the target, so the rewriting is neither counted nor cut. It also brings
    // back a file whose removal was not durable.
    if (target().CreateFile(entry.name, &file) != io::kOk) {
      ok = false;
      continue;
    }
    if (!bytes.empty() && file->WriteAt(0, bytes.data(), bytes.size()) != io::kOk) ok = false;
    if (file->Close() != io::kOk) ok = false;
  }
  // The target is now the truth, and entries must be read from it afresh. Files still open keep
  // their old inodes, which new entries do not know, so they should be opened again.
  Forget();
  return ok;
}

void PowerCutFileSystem::Forget() {
  state_->entries.clear();
  state_->dead = false;
  state_->cut_at = -1;
}

}  // namespace kv
