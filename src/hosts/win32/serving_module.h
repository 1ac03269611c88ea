#pragma once

/// A host may load the library from more than one file: the VST 2.4 plug-in and the VST 3 bundle are copies of it,
/// and each file becomes a module of its own, with its own instance list, group tables, threads and windows. So that
/// every instance of the process meets the others, one module serves them all: the first one that a host enters. Every
/// other module hands its entries on to that one, and keeps it loaded for as long as it needs it. The modules find
/// each other through one word of memory that they share under a name of the process.
namespace RServingModule {

/// The export `name` of the module that serves the process, or null when this module serves it itself. The first
/// call decides, and from then on keeps the serving module loaded. Any thread; never throws.
void* FindForwardedEntry(const char* name) noexcept;

/// For the export "ExitDll", outside the loader lock: when another module serves, hands the call on to it and lets it
/// go, and returns true; a later entry looks for the serving module again.
bool ForwardExit() noexcept;

/// From the library's detach, under the loader lock: stops serving, or lets the serving module go. Nothing is let go
/// when the process ends.
void Detach(bool processEnds) noexcept;

}  // namespace RServingModule
