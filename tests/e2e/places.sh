# shellcheck shell=bash
# shellcheck disable=SC2154  # generator and source_code come from the caller
# Where things are in the program's windows, and clicks on them. Positions are the designed
# ones in client pixels: the menu at 0, 36 and every panel at 168, 36 in the generator
# window; boxes are LEFT TOP WIDTH HEIGHT. Callers set $generator and $source_code to the
# windows' X ids.

# The ten features in menu order, which is also panel order (Panel1 ... Panel10), keyed as
# quorvex-cli keys them: its list is the catalogue, in menu order. Callers run
# load_features QUORVEX_CLI first.
features=()
load_features() {
  mapfile -t features < <("$1" list | cut -f1)
  [ "${#features[@]}" -eq 10 ] || { echo "quorvex-cli list gave ${#features[@]} features, not 10" >&2; return 1; }
}
menu_tops=(8 30 50 70 90 110 130 150 170 190)

feature_index() {
  local i
  for i in "${!features[@]}"; do
    [ "${features[i]}" = "$1" ] && { echo "$i"; return 0; }
  done
  echo "unknown feature: $1" >&2
  return 1
}

# The Source Code window opens over the generator window; like a user, bring the one to
# work in to the front first.
to_front() {
  [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] || xdotool windowactivate --sync "$1"
}

# Clicks the middle of a box in a window's client area.
click_box() {
  local window=$1 left=$2 top=$3 width=$4 height=$5
  to_front "$window"
  xdotool mousemove --window "$window" $((left + width / 2)) $((top + height / 2)) click 1
}

click_panel_box() { click_box "$generator" $((168 + $1)) $((36 + $2)) "$3" "$4"; }

# Menu labels are exactly as large as their text: aim inside the leading ">>".
choose_feature() {
  local i
  i=$(feature_index "$1") || return 1
  to_front "$generator"
  xdotool mousemove --window "$generator" $((16 + 8)) $((36 + menu_tops[i] + 7)) click 1
}

# Generate Code at 264, 176, 91 x 25; Logo Branding's buttons sit lower, at top 184.
click_generate_code() {
  local top=176
  [ "$1" = logo-branding ] && top=184
  click_panel_box 264 "$top" 91 25
}

# Preview at 16, 176, 89 x 25; at 24 on Tarsio Search and Popup Page, at top 184 on Logo Branding.
click_preview() {
  local left=16 top=176
  case $1 in
  metasearch | popup-page) left=24 ;;
  logo-branding) top=184 ;;
  esac
  click_panel_box "$left" "$top" 89 25
}

# The Source Code window: Memo1 at 8, 8 and the buttons along top 368.
click_memo() { click_box "$source_code" 8 8 481 345; }
click_select_all() { click_box "$source_code" 64 368 81 25; }
click_copy() { click_box "$source_code" 160 368 81 25; }
click_save_to_file() { click_box "$source_code" 256 368 81 25; }
