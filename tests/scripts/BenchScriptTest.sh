#!/usr/bin/env bash
# scripts/bench over fake benches in a copy of its folder: a bench that fails, or prints no rows,
# stops it with the bench's name before README.md is touched; when every bench passes, --readme
# puts their rows between the README's markers. CMake and PostgreSQL are stood in for.
set -euo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

repo=$work/repo
mkdir -p "$repo/scripts" "$repo/build/bench" "$work/bin"
cp "$source_dir/scripts/bench" "$repo/scripts/"
cat >"$repo/scripts/postgres-peer" <<'PEER'
postgres_peer_install() { return 0; }
postgres_peer_start() { return 1; }
postgres_peer_stop() { :; }
PEER
printf '#!/bin/sh\nexit 0\n' >"$work/bin/cmake"
chmod +x "$work/bin/cmake"
echo 'CMAKE_BUILD_TYPE:STRING=RelWithDebInfo' >"$repo/build/CMakeCache.txt"

# Every bench the script runs prints one row; FAKE_FAILING names one that fails after its row,
# FAKE_ROWLESS one that prints no row.
names=$(sed -n '/^benches=(/,/)/p' "$repo/scripts/bench" | grep -o '[a-z_]\+' | grep -vx 'benches\|busy' | sort -u)
[ -n "$names" ] || { echo "no bench names found in scripts/bench"; exit 1; }
for name in $names; do
  cat >"$repo/build/bench/${name}_bench" <<FAKE
#!/usr/bin/env bash
[ "\${FAKE_ROWLESS:-}" = "$name" ] && { echo "figures only"; exit 0; }
echo "| $name \$* | 1 ms | 2 ms | 0.50x | - | - | 5 |"
[ "\${FAKE_FAILING:-}" = "$name" ] && { echo "the open failed" >&2; exit 3; }
exit 0
FAKE
  chmod +x "$repo/build/bench/${name}_bench"
done

cat >"$repo/README.md" <<'README'
# Fake
<!-- bench:begin -->
| old row |
<!-- bench:end -->
after
README
cp "$repo/README.md" "$work/README.before"

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# Runs scripts/bench with the settings (NAME=value) in an environment of its own: the caller's
# (a sanitizer build's DRAVENOR_BUILD_DIR, say) would send it to a build folder that the copy lacks.
run_bench() {
  env -i PATH="$work/bin:$PATH" HOME="$work" "$@" bash "$repo/scripts/bench" --readme >"$work/out" 2>"$work/err"
}

for stopping in "FAKE_FAILING=dataset_memory:failed (exit code 3)" "FAKE_ROWLESS=voucher:printed no rows"; do
  setting=${stopping%%:*}
  said=${stopping#*:}
  bench=${setting#*=}
  if run_bench "$setting"; then
    fail "$setting: scripts/bench succeeded"
  fi
  grep -q "${bench}_bench.*$said" "$work/err" || fail "$setting: stderr does not say \"${bench}_bench ... $said\": $(tail -3 "$work/err")"
  cmp -s "$repo/README.md" "$work/README.before" || fail "$setting: README.md was changed"
done

if ! run_bench; then
  fail "all benches pass: scripts/bench failed: $(tail -3 "$work/err")"
fi
for name in $names; do
  grep -q "^| $name " "$repo/README.md" || fail "all benches pass: no row of $name in README.md"
done
grep -q "old row" "$repo/README.md" && fail "all benches pass: the old table stayed"
grep -q "^after$" "$repo/README.md" || fail "all benches pass: the text after the table is gone"

[ "$failures" -eq 0 ] && echo "scripts/bench: stops on a failing bench, writes a whole table"
exit "$failures"
