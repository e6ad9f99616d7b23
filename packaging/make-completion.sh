#!/usr/bin/env bash
# Writes the bash completions of zvsetup-console, zvsetup and zvpublish from the options their
# --help lists, so that a new option is completed without a change here.
#   make-completion.sh <zvsetup-console> <zvpublish> <output folder>
set -euo pipefail
console=$1
publish=$2
out=$3

# The option column of each "  -x, --long=<value>   description" line.
columns() {
  sed -n 's/^ \{1,\}\(-[^\t]*\)\t.*$/\1/p; s/^ \{1,\}\(-[^ ]*\( <[^>]*>\)\{0,1\}\)  .*$/\1/p'
}
# The option words of such columns, one a line.
names() {
  tr ',' '\n' | sed 's/^ *//; s/[= ].*//' | sed '/^$/d' | sort -u
}
"$console" --help >"$out/console.help"
columns <"$out/console.help" >"$out/console.options"
words=$(names <"$out/console.options" | tr '\n' ' ')
# Options that take a value: nothing of the option list is completed after them.
valued=$(grep '<' "$out/console.options" | names | tr '\n' '|' | sed 's/|$//')
[ -n "$words" ] || { echo "make-completion.sh: $console --help lists no option" >&2; exit 1; }

for command in zvsetup-console zvsetup; do
  function=_$(echo "$command" | tr '-' '_')
  cat >"$out/$command.new" <<COMPLETION
# bash completion for $command, made from its --help         -*- shell-script -*-
$function() {
    local cur=\${COMP_WORDS[COMP_CWORD]} prev=\${COMP_WORDS[COMP_CWORD-1]}
    case \$prev in
        -ap|--add-game-path)
            COMPREPLY=(\$(compgen -d -- "\$cur"))
            return
            ;;
        $valued)
            return
            ;;
    esac
    COMPREPLY=(\$(compgen -W "$words" -- "\$cur"))
}
complete -F $function $command
COMPLETION
  mv "$out/$command.new" "$out/$command"
done

"$publish" --help >"$out/publish.help"
publish_words=$(columns <"$out/publish.help" | names | tr '\n' ' ')
commands=$(sed -n 's/^ \{1,\}\([a-z][a-z]*\)  .*$/\1/p' "$out/publish.help" | tr '\n' ' ')
[ -n "$publish_words" ] && [ -n "$commands" ] ||
  { echo "make-completion.sh: $publish --help lists no option or command" >&2; exit 1; }
cat >"$out/zvpublish.new" <<COMPLETION
# bash completion for zvpublish, made from its --help         -*- shell-script -*-
_zvpublish() {
    local cur=\${COMP_WORDS[COMP_CWORD]} prev=\${COMP_WORDS[COMP_CWORD-1]}
    if [ "\$prev" = --expires-days ]; then
        return
    fi
    if [ "\$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=(\$(compgen -W "$commands$publish_words" -- "\$cur"))
    elif [ "\${cur#-}" != "\$cur" ]; then
        COMPREPLY=(\$(compgen -W "$publish_words" -- "\$cur"))
    else
        COMPREPLY=(\$(compgen -f -- "\$cur"))
    fi
}
complete -o filenames -F _zvpublish zvpublish
COMPLETION
mv "$out/zvpublish.new" "$out/zvpublish"
rm -f "$out/console.help" "$out/console.options" "$out/publish.help"
