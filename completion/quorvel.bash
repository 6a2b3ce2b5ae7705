# Bash completion of quorvel and quorvel-mpi: the options, @ parameters files (name.rsp in the current
# folder, or in a folder typed after the @, offered without the extension), the keywords written as the
# program's KEYWORD_value arguments, the distribution families inside the distribution text of a generator
# or fit keyword, and file names after --merge and the SEED and DATAFILE keywords.

# Keywords that take a value, each with the '_' that stands for the blank before it.
_quorvel_value_keywords='TITLE_ COMMENT_ INTEGRALPRECIS_ INVERSEPRECISIONP_ INVERSEPRECISIONX_ OUTFILE_
APPENDOUTFILE_ APPENDNAME_ SEED_START_ SEED_SAVE_START_ SEED_SAVE_END_ JOBS_ MISSINGVALUE_
DATAFILE_ SAMPLESIZES_ SAMPLESIZE1_ SAMPLESIZEC_ SAMPLESIZE2_ SAMPLESIZEE_ CONTROLFIT_
EXPTLFITPURE_ EXPERIMENTALFITPURE_ EXPTLFITUNI_ EXPERIMENTALFITUNI_
ADDEXPTLFITPURE_ ADDEXPERIMENTALFITPURE_ ADDEXPTLFITUNI_ ADDEXPERIMENTALFITUNI_
EXPTLFITMIX_ EXPERIMENTALFITMIX_ STARTINGP_ EFFECTSDRATIO_ BOOTSTRAP_ NSIMULATIONS_ NITERATIONS_
CONTROLGEN_ EXPTLGEN_ EXPERIMENTALGEN_ TRUEP_ SIMMIXP_ MINEFFECT_ MAXEFFECT_ PARMBOUND_ FORCEEP_
NAGGREGATIONITERATIONS_ STARTMOMENTESTIMATES_ FIELDWIDTH_ FIELD_WIDTH_ DECPLACE_ DECIMAL_ PICTURECASES_
POWERTARGET_ POWERNRANGE_ POWERLEVEL_ POWERPVALUE_ POWERMAXSIMS_ POWERCURVE_
MINSTEPSIZE_ SIMPLEXSTARTINGSTEP_ SIMPLEXMAXITERATION_'

# Keywords without a value.
_quorvel_flag_keywords='NOWARNINGS SAVEEVERYSEED APPENDFILE OVERWRITE CLASSICMIXTUREFIT
SAVEITERATIONRESULTS NOSAVEITERATIONRESULTS SAVEITERATIONSEEDS NOSAVEITERATIONSEEDS NOTABULATE TABULATEONLY
DATASPACERS RPTFORMAT WRITESIMULATEDOBSERVATIONS WRITEMAXLIKELIHOOD NOTIDYTABLES TIDYTABLES NOPICTURES
PICTURES'

# Keywords that read the lines after them or move within their file: they work only in a parameters file,
# so the command line is not offered them.
_quorvel_file_only_keywords='END GOTO GO_TO GRIDSEARCH RANDSEARCH RANDOMSEARCH NUMNSUBSTOAGGREGATE
NUMNCASESTOAGGREGATE'

# Keywords whose value is a file name.
_quorvel_file_keywords='SEED_START_ SEED_SAVE_START_ SEED_SAVE_END_ DATAFILE_'

_quorvel_options='--help -h --version --jobs -j --list-distributions --merge --seed-files'
_quorvel_mpi_options='--help -h --version'

# The family names, each followed by '(' where it takes parameters, as the program being completed lists
# them (asked once per program: the list is the program's own, whatever version it is).
_quorvel_families() {
  local program=$1
  [[ $program == '~/'* ]] && program=$HOME/${program#'~/'}
  program=${program%-mpi}  # quorvel-mpi leaves the listing to quorvel beside it
  if [[ $program != */* ]] && ! type -P "$program" >/dev/null; then program=quorvel; fi
  if [[ $program != "${_quorvel_families_of-}" ]]; then
    _quorvel_families_of=$program
    _quorvel_family_names=()
    local entry
    while read -r entry; do
      [[ $entry == [A-Za-z]* ]] || continue
      if [[ $entry == *'('* ]]; then
        _quorvel_family_names+=("${entry%%"("*}(")
      else
        _quorvel_family_names+=("$entry")
      fi
    done < <("$program" --list-distributions 2>/dev/null </dev/null)
  fi
  printf '%s\n' "${_quorvel_family_names[@]}"
}

# The names among Candidates that begin with Prefix, ignoring case, each written after Head.
_quorvel_matching() {
  local head=$1 prefix=${2,,} candidate
  shift 2
  for candidate in "$@"; do
    [[ ${candidate,,} == "$prefix"* ]] && printf '%s\n' "$head$candidate"
  done
}

# File names (folders with a '/') that begin with Prefix, each written after Head.
_quorvel_files() {
  local head=$1 name
  while IFS= read -r name; do
    [[ -d $name ]] && name+=/
    printf '%s\n' "$head$name"
  done < <(compgen -f -- "$2")
}

_quorvel() {
  local command=$1 cur=$2
  # The whole argument being typed, without its opening quote and backslashes. Bash's own word ($2), the
  # text that readline replaces, holds no opening quote either, and starts after a ':' or '='.
  local line=${COMP_LINE:0:COMP_POINT}
  local raw=${line##*[[:space:]]}
  local quote=
  [[ $raw == [\'\"]* ]] && quote=${raw:0:1}
  local word=${raw#[\'\"]}
  word=${word//\\/}
  local -a before
  read -ra before <<<"${line%"$raw"}"
  local prev=${before[${#before[@]} - 1]-}

  local -a found=()
  local arg in_merge=
  for arg in "${before[@]:1}"; do [[ $arg == --merge ]] && in_merge=1; done
  if [[ $in_merge ]]; then
    mapfile -t found < <(_quorvel_files '' "$word")
  elif [[ $prev == --jobs || $prev == -j || $prev == --seed-files ||
    ${before[${#before[@]} - 2]-} == --seed-files ]]; then
    : # a number of jobs, a number of seed files, their base name
  elif [[ $word == -* ]]; then
    local options=$_quorvel_options
    [[ ${command##*/} == quorvel-mpi ]] && options=$_quorvel_mpi_options
    mapfile -t found < <(_quorvel_matching '' "$word" $options)
  elif [[ $word == @* ]]; then
    if [[ $word != *'('* ]]; then
      local prefix=${word#@} name
      while IFS= read -r name; do
        found+=("@${name%.rsp}")
      done < <(compgen -G "$prefix*.rsp")
      while IFS= read -r name; do
        found+=("@$name/")
      done < <(compgen -d -- "$prefix")
    fi
  elif [[ ${word^^} =~ ^(ADD)?(CONTROL|EXPTL|EXPERIMENTAL)(GEN|FIT)[A-Z]*_ ]]; then
    # A distribution text: complete the family name being typed at its start or after '(' or ','.
    local text=${word#*_}
    local name=${text##*[(,]}
    if [[ $name == [A-Za-z]* || -z $name ]]; then
      local -a families
      mapfile -t families < <(_quorvel_families "$command")
      mapfile -t found < <(_quorvel_matching "${word%"$name"}" "$name" "${families[@]}")
    fi
  elif [[ -z $word ]]; then
    # An empty argument: the parameters files here and the options, not the hundred keywords.
    local name
    while IFS= read -r name; do
      found+=("@${name%.rsp}")
    done < <(compgen -G '*.rsp')
    found+=($_quorvel_options)
  else
    local keyword file_value=
    for keyword in $_quorvel_file_keywords; do
      if [[ ${word^^} == "$keyword"* ]]; then
        file_value=1
        mapfile -t found < <(_quorvel_files "${word:0:${#keyword}}" "${word:${#keyword}}")
        break
      fi
    done
    [[ $file_value ]] ||
      mapfile -t found < <(_quorvel_matching '' "$word" $_quorvel_value_keywords $_quorvel_flag_keywords)
  fi

  # Readline replaces only bash's word: drop what comes before it, and outside quotes escape the
  # parentheses that the shell would otherwise read.
  local lead=${raw%"$cur"}
  [[ $raw == *"$cur" ]] || lead=
  lead=${lead#[\'\"]}
  lead=${lead//\\/}
  COMPREPLY=()
  local match
  for match in "${found[@]}"; do
    match=${match#"$lead"}
    if [[ -z $quote ]]; then
      match=${match//[(]/\\(}
      match=${match//[)]/\\)}
    fi
    COMPREPLY+=("$match")
  done
  if ((${#COMPREPLY[@]} == 1)) && [[ ${COMPREPLY[0]} == *[_\(/] ]]; then
    compopt -o nospace 2>/dev/null
  fi
  return 0
}

complete -F _quorvel quorvel quorvel-mpi
