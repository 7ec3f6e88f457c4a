#!/usr/bin/env bash
# Only platform/ (and the tools, tests, benchmarks and fuzz targets) may include
# system, SDL or other operating-system headers.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
pattern='#\s*include\s*[<"](SDL|X11/|sys/|netinet/|arpa/|netdb\.h|poll\.h|unistd\.h|fcntl\.h|dirent\.h|pthread\.h|iconv\.h|dlfcn\.h|signal\.h|fontconfig|ft2build|freetype|fluidsynth|curl/|windows\.h|pixman)'
hits=$(git ls-files -co --exclude-standard -- '*.h' '*.hpp' '*.cpp' '*.cc' \
  | grep -v -E '^(platform|tools|tests|bench|fuzz)/' \
  | xargs -r grep -H -n -E "$pattern" || true)
if [ -n "$hits" ]; then
  echo "System headers outside platform/:" >&2
  echo "$hits" >&2
  exit 1
fi
echo "layering: ok"
