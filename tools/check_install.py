"""Runs the install script of a package under Wine's command interpreter, through its success and its failure paths,
and checks the exit status, the messages and what each run leaves behind.

Usage: check_install.py <package folder> <scratch folder>

Run it in a throw-away Wine prefix (WINEPREFIX): it installs into that prefix's folders and maps the drives E: and F:
onto folders of its own under the scratch folder, which it empties first.
"""
import filecmp
import os
import pathlib
import shutil
import subprocess
import sys

SCRIPT = "Install.cmd"
NOT_INSTALLED = "Syncor is NOT installed completely."
INSTALLED = "Syncor is installed."
# Where the script puts the plug-ins when it is given no folder, and the VST 3 bundle always.
DEFAULT_VST2 = "drive_c/Program Files/VstPlugins"
VST3 = "drive_c/Program Files/Common Files/VST3/Syncor.vst3"
# A run takes a second or two. One that takes longer waits for an answer that nobody gives.
TIMEOUT_SECONDS = 60
# What the check itself keeps on E:.
KEPT = {"packages", "run.cmd", "work"}
# The test host, on the drive D: of the build, and the picture of "Analyse" by which it finds the button.
HOST = "D:\\bin\\syncor_host.exe"
BUTTON = "D:\\analyse_button.bmp"
# Playing and analysing takes a few seconds; a busy machine may take many more.
ANALYSIS_TIMEOUT_SECONDS = 300


class Prefix:
    def __init__(self, scratch):
        self.root = pathlib.Path(os.environ["WINEPREFIX"])
        self.scratch = scratch
        # E: holds the packages and the working folders, F: is a drive to install into.
        self.drives = {"e": scratch / "e", "f": scratch / "f"}
        shutil.rmtree(scratch, ignore_errors=True)
        for letter, folder in self.drives.items():
            folder.mkdir(parents=True)
            link = self.root / "dosdevices" / f"{letter}:"
            link.unlink(missing_ok=True)
            link.symlink_to(folder)
        self.appdata = self.run_cmd("echo %APPDATA%")[1].strip()

    def unix(self, path):
        """The Unix path of a Windows path on C:, E: or F:."""
        drive, rest = path[0].lower(), path[3:].replace("\\", "/")
        base = self.root / "drive_c" if drive == "c" else self.drives[drive]
        return base / rest

    def run_cmd(self, line, folder=None):
        """Runs command lines in the interpreter, from `folder` (a Windows path), through a batch file, so that
        nothing of them is quoted twice. Returns the exit status and what they wrote. A batch file that the last line
        names ends the run with its own status: `call` would keep only whether it failed."""
        batch = self.drives["e"] / "run.cmd"
        lines = ["@echo off"] + ([f'cd /d "{folder}"'] if folder else []) + [line]
        batch.write_bytes("\r\n".join(lines).encode() + b"\r\n")
        try:
            done = subprocess.run(["wine", "cmd", "/c", "E:\\run.cmd"], stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired as expired:
            return None, (expired.stdout or b"").decode(errors="replace") + "\n(still waiting, and stopped)"
        return done.returncode, done.stdout.decode(errors="replace").replace("\r\n", "\n")

    def installed(self):
        """What the script may have made: the data folder, both plug-in folders and whatever lies on the drives
        besides the packages and the working folder."""
        found = [self.unix(self.appdata) / "Korvane", self.root / DEFAULT_VST2, self.root / VST3]
        found += [path for path in self.drives["e"].iterdir() if path.name not in KEPT]
        found += list(self.drives["f"].iterdir())
        return [path for path in found if path.exists()]

    def uninstall(self):
        for path in self.installed():
            if path.is_dir():
                shutil.rmtree(path)
            else:
                path.unlink()


def package_copy(prefix, package, name, missing=None):
    """A copy of the package under E:\\packages, less the file `missing`. Returns the script's Windows path."""
    folder = prefix.drives["e"] / "packages" / name
    shutil.copytree(package, folder)
    if missing:
        (folder / missing).unlink()
    return f"E:\\packages\\{name}\\{SCRIPT}"


def same_tree(left, right):
    if not left.is_dir() or not right.is_dir():
        return False
    comparison = filecmp.dircmp(left, right)
    if comparison.left_only or comparison.right_only or comparison.diff_files or comparison.funny_files:
        return False
    return all(same_tree(left / name, right / name) for name in comparison.common_dirs)


def faults(package, scratch):
    prefix = Prefix(scratch)
    script = package_copy(prefix, package, "Syncor (x64) 1.0")

    def expect(name, line, status, messages, folder=None, nothing_installed=False, obstacle=None):
        """Runs `line` on a computer without Syncor, on which `obstacle` (a Unix path) is a file or, when it ends
        in a slash, a folder."""
        prefix.uninstall()
        if obstacle:
            path = pathlib.Path(obstacle)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.mkdir() if obstacle.endswith("/") else path.write_text("")
        code, output = prefix.run_cmd(line, folder)
        if code != status:
            yield f"{name}: exit status {code}, not {status}. It wrote:\n{output}"
        for message in messages:
            if message not in output:
                yield f"{name}: no {message!r} in what it wrote:\n{output}"
        left = [path for path in prefix.installed() if not obstacle or not str(obstacle).startswith(str(path))]
        if nothing_installed and left:
            yield f"{name}: left {[str(path) for path in left]} behind."

    def expect_installed(name, vst2):
        if not (prefix.unix(vst2) / "Syncor.dll").is_file():
            yield f"{name}: no plug-in in {vst2}."
        elif not filecmp.cmp(prefix.unix(vst2) / "Syncor.dll", package / "Syncor.dll", shallow=False):
            yield f"{name}: the plug-in in {vst2} differs from the package's."
        if not same_tree(prefix.root / VST3, package / "Syncor.vst3"):
            yield f"{name}: the VST 3 bundle differs from the package's."
        if not same_tree(prefix.unix(prefix.appdata) / "Korvane", package / "Korvane"):
            yield f"{name}: the data folder differs from the package's."

    def expect_mixed_group_aligned():
        """A host that takes the VST 2.4 plug-in for one track and the VST 3 bundle for the others, as installed, loads
        two files: the analysis must still see one group and align it."""
        bundle = "C:\\" + VST3.removeprefix("drive_c/").replace("/", "\\") + "\\Contents\\x86_64-win\\Syncor.vst3"
        command = ["wine", HOST, "--analyse", "--tracks", "3", "--button", BUTTON,
                   "--library", "C:\\" + DEFAULT_VST2.removeprefix("drive_c/").replace("/", "\\") + "\\Syncor.dll",
                   "--mixed", bundle]
        try:
            done = subprocess.run(command, stdin=subprocess.DEVNULL, capture_output=True,
                                  timeout=ANALYSIS_TIMEOUT_SECONDS)
        except subprocess.TimeoutExpired:
            yield "A group of both formats from the installed files: the analysis did not end."
            return
        output = done.stdout.decode(errors="replace")
        if done.returncode != 0 or "The analysis is exact." not in output:
            yield (f"A group of both formats from the installed files is not aligned (exit status {done.returncode}):"
                   f"\n{output}{done.stderr.decode(errors='replace')}")

    # Wrong arguments and missing parts of the package stop the script before it copies anything.
    for arguments in ['"/?"', "one two"]:
        yield from expect(f"Arguments {arguments}", f'"{script}" {arguments}', 2, [f"{SCRIPT} [VST2FOLDER]"],
                          nothing_installed=True)
    for missing in ["Syncor.dll", "Syncor.vst3/Contents/x86_64-win/Syncor.vst3", "Korvane/RTexturedStyles/Default.rrf"]:
        broken = package_copy(prefix, package, f"without {pathlib.Path(missing).name}", missing)
        shown = missing.replace("/", "\\")
        yield from expect(f"Without {missing}", f'"{broken}" "F:\\Plug-ins"', 1,
                          [f"{shown} is missing beside this script.", NOT_INSTALLED], nothing_installed=True)
    yield from expect("Without APPDATA", f'set "APPDATA="\r\n"{script}" "F:\\Plug-ins"', 1,
                      ["The variable APPDATA is not set", NOT_INSTALLED], nothing_installed=True)

    # Folders that cannot be made or written. The data go first: when they fail, nothing is installed.
    data = prefix.unix(prefix.appdata) / "Korvane"
    yield from expect("Data folder taken by a file", f'"{script}" "F:\\Plug-ins"', 1,
                      [f'Could not copy the styles and help texts to "{prefix.appdata}\\Korvane".', NOT_INSTALLED],
                      nothing_installed=True, obstacle=str(data))
    f = prefix.drives["f"]
    yield from expect("Plug-in folder under a file", f'"{script}" "F:\\a file\\Plug-ins"', 1,
                      ['Could not make the folder "F:\\a file\\Plug-ins" for the VST 2.4 plug-in.', NOT_INSTALLED],
                      obstacle=str(f / "a file"))
    yield from expect("Plug-in taken by a folder", f'"{script}" "F:\\Taken"', 1,
                      ['Could not copy the VST 2.4 plug-in to "F:\\Taken\\Syncor.dll".', NOT_INSTALLED],
                      obstacle=f"{f}/Taken/Syncor.dll/")

    # Started from another folder, by a relative path, with a relative plug-in folder that does not exist yet.
    (prefix.drives["e"] / "work").mkdir()
    yield from expect("From another folder", f'"..\\packages\\Syncor (x64) 1.0\\{SCRIPT}" "..\\My plug-ins"', 0,
                      ['Copied the VST 2.4 plug-in to "E:\\My plug-ins\\Syncor.dll"', INSTALLED], folder="E:\\work")
    yield from expect_installed("From another folder", "E:\\My plug-ins")
    # Started from Explorer, which names the script in the interpreter's command line: the script waits for a key
    # before its console closes, and an "&" in the package's folder name stays text. Were it read as a separator, the
    # rest of the name would run as a command: the batch file B\Install.cmd below the working folder.
    from_explorer = package_copy(prefix, package, "R&B")
    planted = prefix.drives["e"] / "packages" / "B"
    planted.mkdir()
    (planted / SCRIPT).write_bytes(b"@echo off\r\necho planted > E:\\planted.txt\r\n")
    explorer_line = f'set cmdcmdline=C:\\Windows\\system32\\cmd.exe /c ""{from_explorer.replace("&", "^&")}" "'
    yield from expect("From Explorer", f'{explorer_line}\r\n"{from_explorer}" "F:\\Plug-ins"', 0,
                      [INSTALLED, "Press any key"], folder="E:\\packages")
    if (prefix.drives["e"] / "planted.txt").exists():
        yield "From Explorer: the \"&\" in the folder's name started a command."
    yield from expect_installed("From Explorer", "F:\\Plug-ins")
    # Into the root of a drive, named with or without its backslash, and into the default folder.
    for root in ["F:\\", "F:\\."]:
        yield from expect(f"Into {root}", f'"{script}" "{root}"', 0,
                          ['Copied the VST 2.4 plug-in to "F:\\Syncor.dll"', INSTALLED])
        yield from expect_installed(f"Into {root}", "F:\\")
    yield from expect("Into the default folder", f'"{script}"', 0, [INSTALLED])
    yield from expect_installed("Into the default folder", "C:\\Program Files\\VstPlugins")
    yield from expect_mixed_group_aligned()
    prefix.uninstall()


if __name__ == "__main__":
    found = list(faults(pathlib.Path(sys.argv[1]).resolve(), pathlib.Path(sys.argv[2]).resolve()))
    print("\n".join(found) or f"The install script of {sys.argv[1]}/ passes.")
    sys.exit(1 if found else 0)
