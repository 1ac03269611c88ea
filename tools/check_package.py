"""Checks that the packaged library stands alone and exports exactly its entry points, and that the install script
is there.

Usage: check_package.py <package folder>
"""
import pathlib
import re
import subprocess
import sys

# Every Windows has these. The audio file readers' stack guard seeds itself through advapi32.
WINDOWS_LIBRARIES = {"advapi32", "comctl32", "gdi32", "kernel32", "msimg32", "msvcrt", "ole32", "shell32", "shlwapi",
                     "user32", "winmm", "ws2_32"}
INSTALL_SCRIPT = "Install.cmd"
EXPORT_LIST = pathlib.Path(__file__).parent.parent / "src/hosts/win32/exports.def"
# What hosts and loading modules look for: both plug-in formats, the VST 3 module calls, the framework's loader entry
# and the effect's own interface.
ENTRY_POINTS = {"VSTPluginMain", "main", "GetPluginFactory", "InitDll", "ExitDll", "RLibraryDLLInitialize",
                "SyncorAudioEffectPluginInterface"}


def faults(package):
    library = package / "Syncor.dll"
    headers = subprocess.check_output(["x86_64-w64-mingw32-objdump", "-p", library], text=True)

    imports = {name.lower() for name in re.findall(r"DLL Name: (\S+)\.dll", headers, re.I)}
    if foreign := imports - WINDOWS_LIBRARIES:
        yield f"Imports libraries that Windows may lack: {sorted(foreign)}"

    name_table = headers.partition("[Ordinal/Name Pointer] Table")[2].partition("\n\n")[0]
    exports = set(re.findall(r"\] (\w+)$", name_table, re.M))
    listed = set(re.findall(r"^ +(\w+)", EXPORT_LIST.read_text(), re.M))
    if difference := exports ^ listed:
        yield f"The exports differ from {EXPORT_LIST.name}: {sorted(difference)}"
    if difference := listed ^ ENTRY_POINTS:
        yield f"{EXPORT_LIST.name} differs from the entry points: {sorted(difference)}"

    if (package / "Syncor.vst3/Contents/x86_64-win/Syncor.vst3").read_bytes() != library.read_bytes():
        yield "The VST 3 bundle holds another library."

    script = package / INSTALL_SCRIPT
    if not script.is_file():
        yield f"The install script {INSTALL_SCRIPT} is missing."
    elif re.search(rb"(?<!\r)\n", script.read_bytes()):
        yield f"{INSTALL_SCRIPT} has lines that do not end in CR LF, on which the command interpreter loses its labels."


if __name__ == "__main__":
    found = list(faults(pathlib.Path(sys.argv[1])))
    print("\n".join(found) or f"The package is in {sys.argv[1]}/.")
    sys.exit(1 if found else 0)
