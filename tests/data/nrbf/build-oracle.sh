#!/bin/sh
# Builds the reference save tools once per test run for the interop tests:
#   build-oracle.sh SHARED_DIR OUT_DIR
# Without the shared folder or Mono's compiler and runtime there is nothing to build; the tests
# that need the tools then skip and say why.
shared="$1"
out="$2"
rm -rf "$out"
if [ ! -f "$shared/nrbf/oracle/build.sh" ]; then
    echo "no reference tools at $shared/nrbf/oracle: the interop tests will skip"
    exit 0
fi
if ! command -v mcs >/dev/null 2>&1 || ! command -v mono >/dev/null 2>&1; then
    echo "Mono (mono-mcs, mono-runtime) is not installed: the interop tests will skip"
    exit 0
fi
exec bash "$shared/nrbf/oracle/build.sh" "$out"
