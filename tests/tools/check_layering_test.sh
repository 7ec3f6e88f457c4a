#!/usr/bin/env bash
# The layering check on small planted trees: what it lets through and what it stops.
set -uo pipefail
check="$(cd "$(dirname "$0")/../.." && pwd)/tools/check_layering.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

base="$work/base"
mkdir -p "$base/engine/core" "$base/engine/sound" "$base/platform/posix" "$base/tests/engine/core"
printf '#pragma once\n' >"$base/engine/core/Own.h"
printf '#include "engine/core/Own.h"\n#include "Own.h"\n#include <vector>\n#include <cstdint>\n#include <zlib.h>\n' \
  >"$base/engine/core/Fine.cpp"
printf '#include <jpeglib.h>\n#include <csetjmp>\n' >"$base/engine/sound/Writer.cpp"
printf '#include <spawn.h>\n#include <unistd.h>\n#include <SDL.h>\n' >"$base/platform/posix/Shell.cpp"
printf '#include <gtest/gtest.h>\n#include "engine/core/Own.h"\n' >"$base/tests/engine/core/OwnTest.cpp"

expect() { # expect NAME WANTED-STATUS FILE CONTENT [MESSAGE]
  local name=$1 want=$2 file=$3 content=$4 message=${5:-}
  local tree="$work/$name"
  cp -r "$base" "$tree"
  if [ -n "$file" ]; then
    mkdir -p "$(dirname "$tree/$file")"
    printf '%s\n' "$content" >"$tree/$file"
  fi
  local out status
  out=$("$check" "$tree" 2>&1)
  status=$?
  if [ "$status" -ne "$want" ]; then
    echo "FAIL $name: status $status, wanted $want"$'\n'"$out"
    failed=1
  elif [ -n "$message" ] && ! grep -qF -- "$message" <<<"$out"; then
    echo "FAIL $name: no \"$message\" in"$'\n'"$out"
    failed=1
  else
    echo "ok   $name"
  fi
}

expect clean-tree 0 "" ""
expect spawn-in-engine 1 engine/core/Launch.cpp '#include <spawn.h>' 'engine/core/Launch.cpp:1: <spawn.h> is not allowed here'
expect spawn-in-tests 1 tests/engine/core/LaunchTest.cpp '#  include <spawn.h>' '<spawn.h> is not allowed here'
expect sdl-in-game 1 game/main.cpp '#include <SDL.h>' 'game/main.cpp:1: <SDL.h>'
expect socket-in-framework 1 framework/net/Wire.cpp '#include <sys/socket.h>' '<sys/socket.h>'
expect library-of-another-folder 1 engine/core/Shot.cpp '#include <jpeglib.h>' 'engine/core/Shot.cpp:1: <jpeglib.h>'
expect header-of-no-one 1 rules/Cards.cpp '#include "sys/wait.h"' '"sys/wait.h" is not a header of the project'
expect standard-only 0 rules/Cards.cpp $'#include <algorithm>\n#include <string_view>'
expect platform-may 0 platform/posix/Spawn.cpp '#include <spawn.h>'
expect platform-tests-may 0 tests/platform/SpawnTest.cpp '#include <spawn.h>'

exit $failed
