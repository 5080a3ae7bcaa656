# The command line of the README's shell scripts, sourced by them:
#   script_usage <arguments needed> <usage line> "$@"
# --help prints "usage: <name> <usage line>" and the script's header comment on stdout, status 0; a
# switch it does not know, a missing argument, or a first argument that is no build folder (when
# the usage line starts with <build folder>) is one line naming the problem, then the usage on
# stderr, and status 2, before anything is made.
#   script_usage_fail <line>: a usage error found after script_usage (a bad value), status 2.
#   script_usage_most <count> "$@": "unexpected argument" past the first <count> arguments.
#   script_usage_cpus <list>: a usage error unless the list names CPUs this process may run on.
script_usage() {
  local needed=$1 line=$2 name text argument
  shift 2
  name=$(basename "$0")
  text="usage: $name${line:+ $line}"$'\n'"$(awk 'NR > 1 && /^#/ { sub(/^# ?/, "  "); print; next } NR > 1 { exit }' "$0")"
  script_usage_text=$text
  for argument in "$@"; do
    case $argument in -h | --help) echo "$text"; exit 0 ;; esac
  done
  for argument in "$@"; do
    case $argument in -*) echo "$name: unknown option $argument" >&2; echo "$text" >&2; exit 2 ;; esac
  done
  if (($# < needed)); then
    echo "$name: no build folder given" >&2
    echo "$text" >&2
    exit 2
  fi
  if [[ $line == "<build folder>"* ]]; then
    if [[ ! -d $1 ]]; then
      echo "$name: $1: no such folder" >&2; echo "$text" >&2; exit 2
    elif [[ ! -f $1/CMakeCache.txt ]]; then
      echo "$name: $1: not a build folder (build it first, e.g. make build PRESET=release)" >&2; echo "$text" >&2; exit 2
    fi
  fi
}

script_usage_fail() {
  echo "$(basename "$0"): $1" >&2
  echo "$script_usage_text" >&2
  exit 2
}

script_usage_most() {
  local most=$1
  shift
  if (($# > most)); then
    shift "$most"
    script_usage_fail "unexpected argument $1"
  fi
}

# script_usage_cpus <list>: a usage error unless the list names CPUs this process may run on (as
# taskset takes them, e.g. 6,7 or 4-7), found before anything is built or run.
script_usage_cpus() {
  if [[ ! $1 =~ ^[0-9]+(-[0-9]+)?(,[0-9]+(-[0-9]+)?)*$ ]] || ! taskset -c "$1" true >/dev/null 2>&1; then
    script_usage_fail "$1: not a list of this machine's CPUs (e.g. 6,7 or 4-7)"
  fi
}
