#pragma once
namespace quillo::qudebug {
/// Registers the logging package's asset types ("UDebugSettings" and each debugger's) by the
/// names asset files give in "type"; calling it again does nothing.
void RegisterDebuggerTypes();
}  // namespace quillo::qudebug
