#!/usr/bin/env bash
# Outside platform/ (and its tests) a file may include only the C++ standard headers,
# the project's own headers and the libraries tools/layering_allow.txt names for its
# folder. Usage: check_layering.sh [TREE] (default: this repository).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
top=${1:-$(cd "$here/.." && pwd)}
allow_file="$here/layering_allow.txt"
cd "$top"

standard='algorithm|any|array|atomic|barrier|bit|bitset|cassert|cctype|cerrno|cfenv|cfloat|charconv|chrono|cinttypes|climits|clocale|cmath|compare|complex|concepts|condition_variable|coroutine|csetjmp|csignal|cstdarg|cstddef|cstdint|cstdio|cstdlib|cstring|ctime|cuchar|cwchar|cwctype|deque|exception|execution|filesystem|format|forward_list|fstream|functional|future|initializer_list|iomanip|ios|iosfwd|iostream|istream|iterator|latch|limits|list|locale|map|memory|memory_resource|mutex|new|numbers|numeric|optional|ostream|queue|random|ranges|ratio|regex|scoped_allocator|semaphore|set|shared_mutex|source_location|span|sstream|stack|stdexcept|stop_token|streambuf|string|string_view|syncstream|system_error|thread|tuple|type_traits|typeindex|typeinfo|unordered_map|unordered_set|utility|valarray|variant|vector|version'

# The extra headers a path may include: every allow-list entry whose folder is a prefix.
extra_for() {
  local path=$1 folder pattern result=''
  while read -r folder pattern; do
    case "$folder" in '' | '#'*) continue ;; esac
    if [[ "$path" == "$folder"* ]]; then
      result="${result:+$result|}$pattern"
    fi
  done <"$allow_file"
  printf '%s' "$result"
}

if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  list_files() { git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc'; }
else
  list_files() { find . -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.cpp' -o -name '*.cc' \) | sed 's|^\./||'; }
fi

failures=''
while IFS= read -r file; do
  case "$file" in platform/* | tests/platform/* | build/*) continue ;; esac
  extra=$(extra_for "$file")
  allowed="^($standard${extra:+|$extra})\$"
  while IFS= read -r hit; do
    [ -n "$hit" ] || continue
    line=${hit%%:*}
    text=${hit#*:}
    if [[ "$text" =~ \<([^\>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      if ! [[ "$header" =~ $allowed ]]; then
        failures+="$file:$line: <$header> is not allowed here"$'\n'
      fi
    elif [[ "$text" =~ \"([^\"]+)\" ]]; then
      header=${BASH_REMATCH[1]}
      if [ ! -f "$header" ] && [ ! -f "$(dirname "$file")/$header" ]; then
        failures+="$file:$line: \"$header\" is not a header of the project"$'\n'
      fi
    fi
  done < <(grep -n -E '^\s*#\s*include\s*[<"]' "$file" || true)
done < <(list_files)

if [ -n "$failures" ]; then
  echo "Headers outside the allow list (tools/layering_allow.txt):" >&2
  printf '%s' "$failures" >&2
  exit 1
fi
echo "layering: ok"
