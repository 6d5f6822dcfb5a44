#include "platform/file_doubles.hpp"

#include <algorithm>
#include <cctype>
#include <random>
#include <utility>

#include "platform/dos_names.hpp"

namespace kv {

int ForwardingFileSystem::CreateFile(std::string_view dos_name, std::unique_ptr<BlockFile>* file) {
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

std::unique_ptr<BlockFile> ForwardingFileSystem::WrapFile(std::string_view,
                                                          std::unique_ptr<BlockFile> file) {
  return file;
}

int64_t FixedSpaceFileSystem::DiskFree(int drive) {
  int64_t real = ForwardingFileSystem::DiskFree(drive);
  return real >= 0 && disk_free_ ? *disk_free_ : real;
}

int64_t FixedSpaceFileSystem::DiskSize(int drive) {
  int64_t real = ForwardingFileSystem::DiskSize(drive);
  return real >= 0 && disk_size_ ? *disk_size_ : real;
}

class FaultyFileSystem::File final : public ForwardingBlockFile {
 public:
  File(std::unique_ptr<BlockFile> target, std::shared_ptr<State> state)
      : ForwardingBlockFile(std::move(target)), state_(std::move(state)) {}

  int ReadAt(int64_t offset, void* buffer, size_t length) override {
    ++state_->reads;
    return ForwardingBlockFile::ReadAt(offset, buffer, length);
  }

  int WriteAt(int64_t offset, const void* buffer, size_t length) override {
    State& s = *state_;
    const int64_t write = s.writes++;
    if (s.cut_at >= 0 && write >= s.cut_at) {
      switch (s.how) {
        case Cut::kFail:
          return s.code;
        case Cut::kDrop:
          return io::kOk;
        case Cut::kKill:
          // Only the first cut write stops the program; anything that still
          // writes while the stop unwinds is lost like the rest.
          if (write == s.cut_at) throw ProgramKilled{write};
          return io::kOk;
      }
      return io::kOk;
    }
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
};

int FaultyFileSystem::CreateFile(std::string_view dos_name, std::unique_ptr<BlockFile>* file) {
  if (create_answer_ != io::kOk) return create_answer_;
  return ForwardingFileSystem::CreateFile(dos_name, file);
}

int FaultyFileSystem::OpenFile(std::string_view dos_name, OpenMode mode,
                               std::unique_ptr<BlockFile>* file) {
  if (open_answer_ != io::kOk) return open_answer_;
  return ForwardingFileSystem::OpenFile(dos_name, mode, file);
}

void FaultyFileSystem::CutWritesAfter(int64_t allowed, Cut how, int code) {
  state_->cut_at = state_->writes + allowed;
  state_->how = how;
  state_->code = code;
}

void FaultyFileSystem::Heal() {
  state_->cut_at = -1;
  state_->budget = -1;
}

std::unique_ptr<BlockFile> FaultyFileSystem::WrapFile(std::string_view,
                                                      std::unique_ptr<BlockFile> file) {
  return std::make_unique<File>(std::move(file), state_);
}

namespace {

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

class PowerCutFileSystem::File final : public ForwardingBlockFile {
 public:
  File(std::unique_ptr<BlockFile> target, std::shared_ptr<State> state,
       std::shared_ptr<Inode> inode)
      : ForwardingBlockFile(std::move(target)),
        state_(std::move(state)),
        inode_(std::move(inode)) {}

  int WriteAt(int64_t offset, const void* buffer, size_t length) override {
    if (Stopped(*state_, state_->writes)) return io::kOk;
    const int rc = ForwardingBlockFile::WriteAt(offset, buffer, length);
    if (rc == io::kOk && inode_ != nullptr)
      inode_->pending.push_back({offset, std::string(static_cast<const char*>(buffer), length)});
    return rc;
  }

  // The double's own record of what is durable is the disk that matters
  // here; the target's disk is not waited for.
  int Sync() override {
    if (Stopped(*state_, state_->syncs)) return io::kOk;
    if (inode_ != nullptr) {
      for (const Change& change : inode_->pending) Apply(inode_->durable, change);
      inode_->pending.clear();
    }
    return io::kOk;
  }

  static void Apply(std::string& bytes, const Change& change) {
    if (change.offset < 0) {
      bytes.clear();
      return;
    }
    const auto at = static_cast<size_t>(change.offset);
    if (bytes.size() < at + change.bytes.size()) bytes.resize(at + change.bytes.size(), '\0');
    std::copy(change.bytes.begin(), change.bytes.end(), bytes.begin() + change.offset);
  }

 private:
  std::shared_ptr<State> state_;
  std::shared_ptr<Inode> inode_;  // null: a file the double does not follow
};

bool PowerCutFileSystem::Stopped(State& s, int64_t& counter) {
  if (s.dead) return true;
  const int64_t event = s.writes + s.syncs + s.directory_syncs;
  if (s.cut_at >= 0 && event >= s.cut_at) {
    s.dead = true;
    throw ProgramKilled{event};
  }
  ++counter;
  return false;
}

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
    entry.now = inode;
    entry.durable = inode;
  } else if (rc != io::kNotFound) {
    return nullptr;
  }
  return &(state_->entries[key] = std::move(entry));
}

int PowerCutFileSystem::Open(std::string_view dos_name, std::optional<OpenMode> mode,
                             std::unique_ptr<BlockFile>* file) {
  // A stopped machine opens nothing.
  if (state_->dead) return io::kAccessDenied;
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

int PowerCutFileSystem::RemoveFile(std::string_view dos_name) {
  if (state_->dead) return io::kOk;
  Entry* entry = Track(dos_name);
  const int rc = target().RemoveFile(dos_name);
  if (rc == io::kOk && entry != nullptr) entry->now = nullptr;
  return rc;
}

int PowerCutFileSystem::SyncDirectory(std::string_view dos_name) {
  if (Stopped(*state_, state_->directory_syncs)) return io::kOk;
  const std::string directory = DirectoryPart(Capitals(dos_name));
  for (auto& [key, entry] : state_->entries)
    if (entry.directory == directory) entry.durable = entry.now;
  return io::kOk;
}

void PowerCutFileSystem::CutAfter(int64_t allowed) {
  state_->cut_at = events() + allowed;
  state_->dead = false;
}

bool PowerCutFileSystem::PowerCut(Unsynced unsynced, uint32_t seed) {
  std::mt19937 draw(seed);
  bool ok = true;
  for (auto& [key, entry] : state_->entries) {
    const Inode* inode = entry.durable.get();
    if (entry.durable == entry.now && (inode == nullptr || inode->pending.empty())) continue;
    if (inode == nullptr) {
      if (target().RemoveFile(entry.name) != io::kOk) ok = false;
      continue;
    }
    std::string bytes = inode->durable;
    if (unsynced == Unsynced::kSome)
      for (const Change& change : inode->pending)
        if (draw() % 2 == 0) File::Apply(bytes, change);
    std::unique_ptr<BlockFile> file;
    if (target().CreateFile(entry.name, &file) != io::kOk) {
      ok = false;
      continue;
    }
    if (!bytes.empty() && file->WriteAt(0, bytes.data(), bytes.size()) != io::kOk) ok = false;
    if (file->Close() != io::kOk) ok = false;
  }
  Forget();
  return ok;
}

void PowerCutFileSystem::Forget() {
  state_->entries.clear();
  state_->dead = false;
  state_->cut_at = -1;
}

}  // namespace kv
