# bash completion for shiheng(1)

# The numbers of the journal's entries, newest first, from the program being completed.
_shiheng_ids() {
  "${COMP_WORDS[0]}" journal list --json </dev/null 2>/dev/null |
    sed -n 's/^{"id":\([0-9]*\),.*/\1/p'
}

# The names --use takes. The English ones type on any keyboard and in any locale; the Chinese
# ones, written here in UTF-8, where typed text is UTF-8 (a UTF-8 locale, or one that names no
# character set, such as C), in the script that the locale makes the default.
_shiheng_use_names() {
  local lc=${LC_ALL:-${LC_CTYPE:-${LANG:-}}} names="parents siblings offspring wealth officer self other"
  case ${lc#*.} in
    "$lc" | [Uu][Tt][Ff]-8* | [Uu][Tt][Ff]8*) ;;
    *)
      echo "$names"
      return
      ;;
  esac
  case ${LC_ALL:-${LANG:-}} in
    zh_CN* | zh_SG*) echo "$names 父母 兄弟 子孙 妻财 官鬼 世 应" ;;
    *) echo "$names 父母 兄弟 子孫 妻財 官鬼 世 應" ;;
  esac
}

# The twelve branches that --month and --hour take, where typed text is UTF-8 (as for --use).
_shiheng_branches() {
  local lc=${LC_ALL:-${LC_CTYPE:-${LANG:-}}}
  case ${lc#*.} in
    "$lc" | [Uu][Tt][Ff]-8* | [Uu][Tt][Ff]8*) echo "子 丑 寅 卯 辰 巳 午 未 申 酉 戌 亥" ;;
  esac
}

_shiheng() {
  local cur=${COMP_WORDS[COMP_CWORD]} prev=${COMP_WORDS[COMP_CWORD - 1]}
  # --opt=value: bash splits at the '=' by default.
  if [[ $cur == = ]]; then
    cur=""
  elif [[ $prev == = ]] && ((COMP_CWORD >= 2)); then
    prev=${COMP_WORDS[COMP_CWORD - 2]}
  fi
  COMPREPLY=()

  case $prev in
    # Digits, free text, or a lunar moment (today's civil date would be the wrong day).
    --lines | --question | --search | --margin | --numbers | --hexagrams | --lunar) return ;;
    # A stem-branch of the sixty: typed, as the book names it (庚子).
    --day | --year) return ;;
    --month | --hour)
      mapfile -t COMPREPLY < <(compgen -W "$(_shiheng_branches)" -- "$cur")
      return
      ;;
    --method)
      COMPREPLY=($(compgen -W "coins yarrow" -- "$cur"))
      return
      ;;
    --day-from)
      COMPREPLY=($(compgen -W "0 23" -- "$cur"))
      return
      ;;
    --at)
      # The present moment shows the form the option wants.
      [[ -z $cur ]] && COMPREPLY=("$(printf '%q' "$(date '+%Y-%m-%d %H:%M')")")
      return
      ;;
    --since | --on)
      [[ -z $cur ]] && COMPREPLY=("$(date '+%Y-%m-%d')")
      return
      ;;
    --use)
      mapfile -t COMPREPLY < <(compgen -W "$(_shiheng_use_names)" -- "$cur")
      return
      ;;
  esac

  # The words before the cursor: the options given and the others, values skipped.
  local i word given=" " words=()
  for ((i = 1; i < COMP_CWORD; i++)); do
    word=${COMP_WORDS[i]}
    case $word in
      --) return ;;
      --lines | --at | --question | --search | --since | --on | --margin | --method | --lunar | --day-from | --use | --month | --day | --year | --hour)
        given+="$word "
        ((i++))
        [[ ${COMP_WORDS[i]-} == = ]] && ((i++))
        ;;
      --numbers | --hexagrams)
        # Their values: up to three numbers, up to two names.
        given+="$word "
        while ((i + 1 < COMP_CWORD)) && [[ ${COMP_WORDS[i + 1]} != -* ]]; do ((i++)); done
        ;;
      -*) given+="$word " ;;
      *) words+=("$word") ;;
    esac
  done
  case $given in *" --help "* | *" -h "* | *" --version "*) return ;; esac

  local candidates=() extra=()
  case ${words[0]-} in
    "")
      candidates=(--lines --method --time-cast --numbers --hexagrams --at --lunar --month --day
        --year --hour --day-from --question --save --detail --use --conventions --margin --text --utf8 --big5 --gb18030
        --json --svg --html --simplified --traditional)
      [[ $given == " " ]] && candidates+=(--help --version) extra=(journal)
      ;;
    journal)
      # The usage of the journal or of one action, asked for before anything else.
      [[ $given == " " && $cur == -* ]] && candidates=(--help)
      case ${words[1]-} in
        "") extra=(list show outcome stats export import delete) ;;
        list) candidates+=(--search --since --utf8 --big5 --gb18030 --json --simplified --traditional) ;;
        show)
          candidates+=(--utf8 --big5 --gb18030 --json --svg --html --detail --simplified
            --traditional)
          ((${#words[@]} == 2)) && [[ $cur != -* ]] && candidates=() extra=($(_shiheng_ids))
          ;;
        stats) candidates+=(--utf8 --big5 --gb18030 --json --simplified --traditional) ;;
        outcome)
          [[ $cur == -* ]] && candidates+=(--on)
          ((${#words[@]} == 2)) && [[ $cur != -* ]] && extra=($(_shiheng_ids))
          ;;
        delete) ((${#words[@]} == 2)) && [[ $cur != -* ]] && extra=($(_shiheng_ids)) ;;
        import)
          if [[ $cur != --* ]]; then
            if ((${#words[@]} == 2)); then
              compopt -o filenames 2>/dev/null
              mapfile -t COMPREPLY < <(compgen -f -- "$cur")
              [[ $cur == "" || $cur == - ]] && COMPREPLY+=(-)  # standard input
            fi
            return
          fi
          ;;
      esac
      ;;
    *) return ;;
  esac

  # Each option once; --utf8, --big5, --gb18030, --json, --svg and --html choose the one output,
  # which --detail is not; --simplified or --traditional the one script, which Big5 has only the
  # second of; one way of casting, one way of giving the moment.
  local options=() methods=" --lines --method --time-cast --numbers --hexagrams " group
  local outputs=" --utf8 --big5 --gb18030 --json --svg --html "
  for word in "${candidates[@]}"; do
    [[ $given == *" $word "* ]] && continue
    for group in "$methods" " --at --lunar " "$outputs"; do
      if [[ $group == *" $word "* ]]; then
        for i in $group; do [[ $given == *" $i "* ]] && continue 3; done
      fi
    done
    # The pillars alone have no moment: nothing that needs one goes with them.
    case $word in
      --month | --day | --year | --hour)
        for i in --at --lunar --time-cast --method --day-from --margin --save; do
          [[ $given == *" $i "* ]] && continue 2
        done
        ;;
      --at | --lunar | --time-cast | --method | --day-from | --margin | --save)
        for i in --month --day --year --hour; do [[ $given == *" $i "* ]] && continue 2; done
        ;;
    esac
    case $word in
      --json) [[ $given == *" --detail "* ]] && continue ;;
      --detail) [[ $given == *" --json "* ]] && continue ;;
      --simplified) [[ $given == *" --traditional "* || $given == *" --big5 "* ]] && continue ;;
      --traditional) [[ $given == *" --simplified "* ]] && continue ;;
      --big5) [[ $given == *" --simplified "* ]] && continue ;;
    esac
    options+=("$word")
  done
  COMPREPLY=($(compgen -W "${options[*]} ${extra[*]}" -- "$cur"))
}
complete -F _shiheng shiheng
