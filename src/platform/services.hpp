// The platform services the program runs on, reached by every layer above.
//
// Main installs the real ones; tests install their doubles. Nothing above the
// platform layer talks to the terminal, the file system or the printer other
// than through these.
#pragma once

namespace kv {

class Console;
class FileSystem;
class Printer;
class SystemInfo;

struct PlatformServices {
  Console* console = nullptr;
  FileSystem* files = nullptr;
  Printer* printer = nullptr;
  SystemInfo* system = nullptr;
};

PlatformServices& Services();

}  // namespace kv
