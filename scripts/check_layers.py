#!/usr/bin/env python3
"""Checks that the engine's layers never reach up.

Reads every #include line of the sources below engine/ and tools/, finds the
header it names (beside the including file, then from the engine root) and
fails, naming file and line, when a file includes a header of a layer it may
not use. Engine code never includes anything of tools/ or editor/.

Usage: scripts/check_layers.py [checkout]   (the checkout of this script by default)
       scripts/check_layers.py --self-test  (plants upward includes in a scratch copy)
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

# The layers, bottom up, as the README lists them. A file may include the
# headers of its own layer and of every layer listed before it, nothing else.
# A file belongs to the row of the longest folder that holds it; an engine
# file under no row fails until its folder is placed here.
LAYERS = [
    ("os", ["engine/platform/os"]),
    # Value types (vectors, matrices, quaternions, colours, angles, random
    # values): the reflection information of core stores them.
    ("math", ["engine/math"]),
    ("core", ["engine/core"]),
    # Bounding volumes, shapes, curves: they keep their points in core's containers.
    ("geometry", ["engine/math/geometry"]),
    ("files", ["engine/files"]),
    ("project", ["engine/project"]),
    ("gpu", ["engine/platform/gpu"]),
    ("window", ["engine/platform/window"]),
    ("input", ["engine/platform/input"]),
    ("audio", ["engine/platform/audio"]),
    # One library (ta_runtime in engine/CMakeLists.txt): its subsystems call
    # each other both ways.
    ("runtime", ["engine/scene", "engine/objects", "engine/render", "engine/animation", "engine/physics",
                 "engine/particles", "engine/interaction", "engine/app"]),
    ("sdk", ["engine/TaSDK_Editor.cpp"]),
    ("tools", ["tools"]),
]

# Folders that engine code never includes from, whatever the table says.
NEVER_FROM_ENGINE = ["tools", "editor"]

SOURCE_SUFFIXES = (".h", ".hpp", ".inl", ".c", ".cc", ".cpp", ".cxx")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def layer_index(relative):
    """The row of a checkout-relative path, or None."""
    best = None
    best_length = -1
    for index, (_, folders) in enumerate(LAYERS):
        for folder in folders:
            if (relative == folder or relative.startswith(folder + "/")) and len(folder) > best_length:
                best, best_length = index, len(folder)
    return best


def sources(root, top):
    base = os.path.join(root, top)
    for folder, dirs, files in os.walk(base):
        dirs[:] = sorted(d for d in dirs if not d.startswith("."))
        for name in sorted(files):
            if name.endswith(SOURCE_SUFFIXES):
                path = os.path.join(folder, name)
                if os.path.isfile(path):
                    yield os.path.relpath(path, root).replace(os.sep, "/")


def includes(path):
    """(line number, delimiter, name) of each #include outside block comments."""
    with open(path, encoding="utf-8", errors="replace") as handle:
        in_comment = False
        for number, line in enumerate(handle, 1):
            text = line
            if in_comment:
                end = text.find("*/")
                if end < 0:
                    continue
                text = text[end + 2:]
                in_comment = False
            match = INCLUDE.match(text)
            if match:
                yield number, match.group(1), match.group(2)
            start = text.find("/*")
            if start >= 0 and text.find("*/", start + 2) < 0 and text.find("//") not in range(0, start):
                in_comment = True


def resolve(root, source, delimiter, name):
    """The checkout-relative path of the header, or None for one outside the checkout."""
    candidates = []
    if delimiter == '"':
        candidates.append(os.path.join(os.path.dirname(source), name))
    candidates.append(os.path.join("engine", name))
    for candidate in candidates:
        relative = os.path.normpath(candidate).replace(os.sep, "/")
        if relative.startswith("../"):
            continue
        if os.path.isfile(os.path.join(root, relative)):
            return relative
    return None


def outside_names(root):
    """Suffix lookup of the files below the folders engine code never includes."""
    names = {}
    for top in NEVER_FROM_ENGINE:
        for relative in sources(root, top):
            parts = relative.split("/")
            for i in range(1, len(parts)):
                names.setdefault("/".join(parts[i:]), relative)
    return names


def check(root):
    """The list of failures, one text each."""
    failures = []
    outside = None
    checked = 0
    for top in ("engine", "tools"):
        for source in sources(root, top):
            own = layer_index(source)
            if own is None:
                failures.append("%s:1: the folder is in no layer of scripts/check_layers.py" % source)
                continue
            checked += 1
            in_engine = source.startswith("engine/")
            for number, delimiter, name in includes(os.path.join(root, source)):
                header = resolve(root, source, delimiter, name)
                if header is None:
                    if in_engine:
                        # A header of tools/ or editor/ found through their include folders.
                        if outside is None:
                            outside = outside_names(root)
                        normal = os.path.normpath(name).replace(os.sep, "/")
                        if normal in outside:
                            failures.append("%s:%d: engine code includes %s (%s)"
                                            % (source, number, name, outside[normal]))
                    continue
                if in_engine and header.split("/")[0] in NEVER_FROM_ENGINE:
                    failures.append("%s:%d: engine code includes %s" % (source, number, header))
                    continue
                target = layer_index(header)
                if target is None or target <= own:
                    continue
                failures.append("%s:%d: layer %s includes %s of layer %s above it"
                                % (source, number, LAYERS[own][0], name, LAYERS[target][0]))
    return failures, checked


def self_test():
    """The check passes on a copy of the tree and fails on each planted include."""
    here = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    script = os.path.abspath(__file__)
    plants = [
        ("engine/core/TaArray.h", '#include "scene/TaLevel.h"\n', "layer core includes scene/TaLevel.h"),
        ("engine/files/TaFilePath.cpp", '#include "../physics/TaCollisionShape.h"\n',
         "layer files includes ../physics/TaCollisionShape.h"),
        ("engine/math/TaVector2.h", '#include "core/TaArray.h"\n', "layer math includes core/TaArray.h"),
        ("engine/platform/gpu/TaGpuDevice.h", '#include "platform/input/TaInputBackend.h"\n',
         "layer gpu includes platform/input/TaInputBackend.h"),
        ("engine/scene/TaLevel.cpp", '#include "TaTemplates/TaTemplate.h"\n', "engine code includes"),
    ]
    status = 0
    with tempfile.TemporaryDirectory(prefix="ta_layers_") as scratch:
        for top in ("engine", "tools"):
            shutil.copytree(os.path.join(here, top), os.path.join(scratch, top),
                            ignore=shutil.ignore_patterns("build*", ".*"))
        clean = subprocess.run([sys.executable, script, scratch], capture_output=True, text=True)
        if clean.returncode != 0:
            print("FAIL: the unchanged copy does not pass:\n" + clean.stdout)
            status = 1
        for relative, line, expected in plants:
            path = os.path.join(scratch, relative)
            if not os.path.isfile(path):
                print("FAIL: %s is not in the tree" % relative)
                status = 1
                continue
            with open(path, encoding="utf-8") as handle:
                original = handle.read()
            lines = original.count("\n")
            with open(path, "w", encoding="utf-8") as handle:
                handle.write(original + line)
            run = subprocess.run([sys.executable, script, scratch], capture_output=True, text=True)
            where = "%s:%d:" % (relative, lines + 1)
            named = [l for l in run.stdout.splitlines() if l.startswith(where) and expected in l]
            if run.returncode == 0 or not named:
                print("FAIL: planted %s in %s, got exit %d:\n%s" % (line.strip(), relative, run.returncode, run.stdout))
                status = 1
            else:
                print("ok: %s" % named[0])
            with open(path, "w", encoding="utf-8") as handle:
                handle.write(original)
    if status == 0:
        print("self-test passed")
    return status


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()
    if len(argv) > 2:
        print(__doc__.strip().splitlines()[-2].strip())
        return 2
    root = argv[1] if len(argv) == 2 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    failures, checked = check(root)
    for failure in failures:
        print(failure)
    if failures:
        print("%d include(s) against the layers (table in scripts/check_layers.py)" % len(failures))
        return 1
    print("layers kept: %d files of engine/ and tools/" % checked)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
