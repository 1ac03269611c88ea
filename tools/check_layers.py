"""Checks that includes point one way, that operating-system code stays in its folders, and that nothing built for
Windows waits through the standard library's atomic waiting.

Usage: check_layers.py [root of the project]
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'\s*#\s*include\s*([<"])([^>"]+)')
SYSTEM_TEST = re.compile(r"\s*#\s*(if|elif).*\b(_WIN32|_WIN64|WIN32|__MINGW\w+|__linux__|__unix__)\b")
SYSTEM_HEADERS = {
    "win32": re.compile(r"(?i)(win\w+|ws2\w+|wsock\w*|sh(ell|l)\w+|comm(ctrl|dlg)|mmsystem|timeapi|ole\w*|obj(base|idl)"
                        r"|psapi|tlhelp32|process|io|tchar)\.h"),
    "posix": re.compile(r"(unistd|dlfcn|dirent|fcntl|netdb|poll|pthread|spawn|(sys|netinet|arpa)/\w+)\.h"),
}

# The Windows toolchain's library waits for these without a native wait: the waiter reads the value before it sleeps,
# outside the lock that the notifier never takes, and a wake-up that comes in between is lost for good.
LOSES_WAKE_UPS = re.compile(r"latch|barrier|semaphore")


def read_layers(source):
    """Maps each layer's folder to the layer's rank, the lowest being 0."""
    folders = re.findall(r"^syncor_layer\(\w+ (\w+)\)", (source / "CMakeLists.txt").read_text(), re.M)
    return {folder: rank for rank, folder in enumerate(folders)}


def rank_of(name, layers):
    """The rank of the layer whose folder is the first one in `name`."""
    first, slash, _ = name.partition("/")
    return layers.get(first) if slash else None


def include_faults(name, bracket, header, layers):
    for system, pattern in SYSTEM_HEADERS.items():
        belongs = pattern.fullmatch(header) if bracket == "<" else f"/{system}/" in header
        if belongs and f"/{system}/" not in name:
            yield f"{header} may be included only in a {system}/ folder"
    if bracket == '"':
        rank = rank_of(header, layers)
        if rank is None or ".." in header:
            yield f"{header} is not named from src/"
        elif rank > rank_of(name, layers):
            yield f"{header} belongs to a higher layer"


def faults(source):
    layers = read_layers(source)
    for path in sorted(source.rglob("*")):
        name = path.relative_to(source).as_posix()
        if path.suffix not in (".h", ".cpp", ".inc"):
            continue
        if rank_of(name, layers) is None:
            yield f"src/{name}: lies in no layer"
            continue
        for number, line in enumerate(path.read_text().splitlines(), 1):
            if SYSTEM_TEST.match(line):
                yield f"src/{name}:{number}: code for one system belongs in a win32/ or posix/ folder"
            if include := INCLUDE.match(line):
                for fault in include_faults(name, *include.groups(), layers):
                    yield f"src/{name}:{number}: {fault}"


def waiting_faults(root):
    for folder in ("src", "tests"):
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".cpp", ".inc"):
                continue
            for number, line in enumerate(path.read_text().splitlines(), 1):
                include = INCLUDE.match(line)
                if include and include.group(1) == "<" and LOSES_WAKE_UPS.fullmatch(include.group(2)):
                    name = path.relative_to(root).as_posix()
                    yield (f"{name}:{number}: <{include.group(2)}> loses wake-ups under Windows; use RSemaphore, "
                           "or Gate in tests")


def main():
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else pathlib.Path(__file__).parent.parent
    found = list(faults(root / "src")) + list(waiting_faults(root))
    print("\n".join(found) or "The layers are in order.")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
