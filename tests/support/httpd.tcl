# A small HTTP/1.0 server on 127.0.0.1 for the tests, run in its own process:
#   tclsh httpd.tcl -root DIR ?-log FILE? ?-port N? ?-user U -password P?
# Prints "port N" on its first output line once it listens.
#
# Replies by path:
#   /status/CODE/...     that status with a small HTML page
#   /auth/REALM/PATH     401 with Basic realm REALM unless the request carries
#                        the -user/-password credentials; then PATH as below
#   /gzip/PATH           PATH compressed with gzip, Content-Encoding: gzip
#   /gzipthen/WHAT/PATH  as /gzip/PATH, the gzip data followed by: a second
#                        member (WHAT "again"), 16 zero bytes ("zeros"), or
#                        the text WHAT; "cut" drops the data's last 4 bytes
#   /delay/SECONDS/PATH  PATH after a delay; the server goes on serving
#                        others (and quits) meanwhile
#   /echo                the request line and headers as text/plain
#   /drop                closes the connection without a reply
#   /encoding/NAME/PATH  PATH with its bytes unchanged, Content-Encoding: NAME
#                        (so /encoding/x-gzip/f.gz sends the stored gzip file)
#   /charset/NAME/PATH   PATH with "; charset=NAME" after its content type
#   /redirect/PATH       302 to /PATH (a relative Location)
#   /type/MAJOR/MINOR/REST  REST as its route serves it, but with the content
#                        type MAJOR/MINOR ("none/none": no content type), so
#                        /type/image/x-fits/encoding/x-gzip/f.gz works
# Hostile replies, sent as fast as the client reads them, until it goes away:
#   /endless/...         200 text/plain, lines of text without end
#   /gzipbomb/N          N gzip members of 16 MiB of zero bytes each (about
#                        16 kB each on the wire), Content-Encoding: gzip;
#                        N "endless" never stops
#   /nul/LINE/PATH       PATH with a NUL byte put at the start of line LINE
#   /hugeheader/N/PATH   PATH with a header line "X-Filler: " of N bytes
#   /half/PATH           PATH as one HTTP/1.1 chunk of its whole length, of
#                        which the first half is sent; then the server closes
#   /length/CLAIM/PATH   PATH with "Content-Length: CLAIM" (any text), then
#                        the server closes
#   /trickle/PATH        the head at once, then PATH one byte a second
#   /binary/N            N bytes of every value, application/octet-stream
#                        (with /type/text/plain/binary/N: binary as text)
#   /loop/N              302 to /loop/N+1, without end
#   /norealm/PATH        401 with "WWW-Authenticate: Basic", naming no realm,
#                        unless the request carries the credentials; then PATH
#   /hang/HOW/PATH       an HTTP/1.1 keep-alive reply of PATH, after which the
#                        connection stays open and idle until the client
#                        closes it: HOW "whole" sends the reply with its
#                        length, "short" claims one byte more than it sends,
#                        "nolength" gives no length, "head" stops before the
#                        end of the head
#   /deepxml/N           a VOTable whose RESOURCE elements nest N deep
#   /hugeattr/N          a VOTable whose first tag holds an attribute of N
#                        bytes, streamed (nothing of that size is held)
#   /PATH                the file DIR/PATH, content type from its extension
#                        (.html .htm text/html, .fits .fit image/x-fits,
#                        .xml text/xml, .vot application/x-votable+xml,
#                        .gz application/x-gzip, .Z application/x-compress,
#                        .none no content type, anything else text/plain)
# Every request line is appended to the log file as "METHOD TARGET".

array set opt {-root . -log "" -port 0 -user test -password secret}
array set opt $argv

proc reason {code} {
    set names {200 OK 301 {Moved Permanently} 302 Found 401 Unauthorized
        403 Forbidden 404 {Not Found} 500 {Internal Server Error}
        503 {Service Unavailable}}
    if {[dict exists $names $code]} { return [dict get $names $code] }
    return Status
}

# The status line and headers of a reply, ending with "Connection: close"
# (or, for keep-alive replies, of HTTP/1.1 and "Connection: keep-alive").
proc head {code headers {connection close}} {
    set version [expr {$connection eq "close" ? "1.0" : "1.1"}]
    set out "HTTP/$version $code [reason $code]\r\n"
    foreach {k v} $headers { append out "$k: $v\r\n" }
    return "${out}Connection: $connection\r\n\r\n"
}

proc reply {sock code headers body} {
    fconfigure $sock -translation binary
    puts -nonewline $sock [head $code [concat $headers [list Content-Length [string length $body]]]]
    puts -nonewline $sock $body
    close $sock
}

proc htmlPage {code} {
    return "<html><head><title>$code [reason $code]</title></head>\n<body><h1>Error $code</h1>\n<p>The   request\nfailed: [reason $code].</p></body></html>\n"
}

proc contentType {path} {
    global typeOverride
    if {[info exists typeOverride]} {
        return [expr {$typeOverride eq "none/none" ? "" : $typeOverride}]
    }
    switch -- [string tolower [file extension $path]] {
        .html - .htm { return text/html }
        .fits - .fit { return image/x-fits }
        .gz { return application/x-gzip }
        .z { return application/x-compress }
        .none { return "" }
        .xml { return text/xml }
        .vot { return application/x-votable+xml }
        default { return text/plain }
    }
}

# body compressed with gzip, then what the /gzipthen route names.
proc gzipped {body then} {
    set gz [zlib gzip $body]
    switch -- $then {
        "" { return $gz }
        again { return $gz[zlib gzip $body] }
        zeros { return $gz[string repeat \0 16] }
        cut { return [string range $gz 0 end-4] }
        default { return $gz$then }
    }
}

# The bytes of the file DIR/PATH; reports 404 and returns 0 when there is none.
proc readServed {sock path bodyVar} {
    global opt
    upvar 1 $bodyVar body
    set file [file join $opt(-root) [string trimleft $path /]]
    if {[string match *..* $path] || ![file isfile $file]} {
        reply $sock 404 {Content-Type text/html} [htmlPage 404]
        return 0
    }
    set f [open $file rb]
    set body [read $f]
    close $f
    return 1
}

# body with a NUL byte at the start of its line number line (from 1).
proc withNul {body line} {
    set at 0
    for {set i 1} {$i < $line} {incr i} {
        set at [string first \n $body $at]
        if {$at < 0} { return $body\0 }
        incr at
    }
    return [string range $body 0 $at-1]\0[string range $body $at end]
}

proc serveFile {sock path {extra {}} {encode 1} {typeSuffix {}} {gzipThen {}} {nulLine 0}} {
    if {![readServed $sock $path body]} return
    if {$nulLine > 0} { set body [withNul $body $nulLine] }
    set headers $extra
    set type [contentType $path]
    if {$type ne ""} { lappend headers Content-Type $type$typeSuffix }
    if {$encode && [dict exists $extra Content-Encoding]} { set body [gzipped $body $gzipThen] }
    reply $sock 200 $headers $body
}

# A reply without end (or with as many pieces as next gives): the head, then
# the pieces the command prefix next returns, one each time the client has
# taken the last; an empty piece ends the reply. Little is queued at a time,
# so the server stays small and goes on serving others.
proc streamReply {sock head next} {
    fconfigure $sock -translation binary -blocking 0 -buffering full
    if {[catch {puts -nonewline $sock $head}]} { catch {close $sock}; return }
    fileevent $sock writable [list streamMore $sock $next]
}

proc streamMore {sock next} {
    if {[chan pending output $sock] > 262144} {
        if {[catch {flush $sock}]} { catch {close $sock} }
        return
    }
    set piece [{*}$next]
    if {$piece eq "" || [catch {puts -nonewline $sock $piece; flush $sock}]} {
        catch {close $sock}
    }
}

# Pieces of /hugeattr: the VOTable's start, the attribute's bytes 1 MiB at
# a time while the count kept for sock lasts, then the rest.
proc hugeAttribute {sock} {
    global attrLeft
    if {![info exists attrLeft($sock)]} { return "" }
    set left $attrLeft($sock)
    if {$left eq "start"} {
        set attrLeft($sock) [set ::attrBytes($sock)]
        return "<?xml version=\"1.0\"?>\n<VOTABLE version=\"1.3\" note=\""
    }
    if {$left == 0} {
        unset attrLeft($sock)
        return "\"><RESOURCE><TABLE><FIELD name=\"id\" datatype=\"int\"/></TABLE></RESOURCE></VOTABLE>\n"
    }
    global attrPiece
    if {![info exists attrPiece]} { set attrPiece [string repeat x 1048576] }
    set n [expr {min($left, 1048576)}]
    set attrLeft($sock) [expr {$left - $n}]
    return [expr {$n == 1048576 ? $attrPiece : [string range $attrPiece 1 $n]}]
}

# A VOTable whose RESOURCE elements nest depth deep.
proc deepVOTable {depth} {
    return "<?xml version=\"1.0\"?>\n<VOTABLE>[string repeat <RESOURCE> $depth][string repeat </RESOURCE> $depth]</VOTABLE>\n"
}

# Pieces of /endless: 64 kB of text lines.
proc endlessText {} {
    global endlessPiece
    if {![info exists endlessPiece]} {
        set endlessPiece [string repeat "endless reply line of text 0123456789\n" 1724]
    }
    return $endlessPiece
}

# Pieces of /gzipbomb: one gzip member of 16 MiB of zeros per call, while
# the count kept for sock lasts.
proc bombMember {sock} {
    global bombPiece membersLeft
    if {![info exists bombPiece]} { set bombPiece [zlib gzip [string repeat \0 16777216]] }
    if {$membersLeft($sock) eq "endless"} { return $bombPiece }
    if {[incr membersLeft($sock) -1] < 0} {
        unset membersLeft($sock)
        return ""
    }
    return $bombPiece
}

# Sends the bytes as they are and closes.
proc sendAndClose {sock bytes} {
    fconfigure $sock -translation binary
    catch {puts -nonewline $sock $bytes}
    catch {close $sock}
}

# Sends the bytes and leaves the connection open, reading (and dropping)
# what comes until the client closes it.
proc sendAndHang {sock bytes} {
    fconfigure $sock -translation binary -blocking 0
    if {[catch {puts -nonewline $sock $bytes; flush $sock}]} { catch {close $sock}; return }
    fileevent $sock readable [list closeAtEof $sock]
}

proc closeAtEof {sock} {
    if {[catch {read $sock}] || [eof $sock]} { catch {close $sock} }
}

# The first half of body in a chunk announced whole: a chunked reply cut
# short.
proc halfChunked {sock type body} {
    set size [string length $body]
    set out [head 200 [list Content-Type $type Transfer-Encoding chunked] keep-alive]
    append out [format %x $size]\r\n[string range $body 0 [expr {$size / 2 - 1}]]
    sendAndClose $sock $out
}

# The keep-alive reply of the /hang route.
proc hangingReply {sock how type body} {
    set headers [list Content-Type $type]
    switch -- $how {
        whole { lappend headers Content-Length [string length $body] }
        short { lappend headers Content-Length [expr {[string length $body] + 1}] }
        nolength {}
        head { sendAndHang $sock "HTTP/1.1 200 OK\r\nContent-Type: $type\r\n"; return }
        default { error "unknown way to hang: $how" }
    }
    sendAndHang $sock [head 200 $headers keep-alive]$body
}

# The next byte of a trickle, a second after the last; then the end.
proc trickleMore {sock rest} {
    if {$rest eq ""} { catch {close $sock}; return }
    if {[catch {puts -nonewline $sock [string index $rest 0]; flush $sock}]} {
        catch {close $sock}
        return
    }
    after 1000 [list trickleMore $sock [string range $rest 1 end]]
}

proc trickle {sock type body} {
    fconfigure $sock -translation binary -blocking 0
    if {[catch {puts -nonewline $sock [head 200 [list Content-Type $type \
            Content-Length [string length $body]]]; flush $sock}]} {
        catch {close $sock}
        return
    }
    after 1000 [list trickleMore $sock $body]
}

# n bytes of every value, in a scrambled order.
proc binaryBytes {n} {
    set values {}
    for {set i 0} {$i < $n} {incr i} { lappend values [expr {($i * 167 + 13) % 256}] }
    return [binary format c* $values]
}

# The bytes and content type of the file DIR/PATH for the routes that send
# it their own way; reports 404 and returns 0 when there is none.
proc readTyped {sock path bodyVar typeVar} {
    upvar 1 $bodyVar body $typeVar type
    if {![readServed $sock $path body]} { return 0 }
    set type [contentType $path]
    if {$type eq ""} { set type application/octet-stream }
    return 1
}

# serveFile from a timer, when the client may be gone.
proc serveLater {sock path} {
    if {[catch {serveFile $sock $path}]} { catch {close $sock} }
}

# Whether the request headers carry the -user/-password credentials.
proc hasCredentials {headers} {
    global opt
    set want "Basic [binary encode base64 $opt(-user):$opt(-password)]"
    return [expr {[dict exists $headers authorization]
        && [dict get $headers authorization] eq $want}]
}

proc handle {sock method target headers} {
    set path [lindex [split $target ?] 0]
    set parts [split [string trimleft $path /] /]
    switch -- [lindex $parts 0] {
        status {
            set code [lindex $parts 1]
            reply $sock $code {Content-Type text/html} [htmlPage $code]
        }
        auth {
            set realm [lindex $parts 1]
            if {![hasCredentials $headers]} {
                reply $sock 401 [list Content-Type text/html \
                    WWW-Authenticate "Basic realm=\"$realm\""] [htmlPage 401]
            } else {
                serveFile $sock /[join [lrange $parts 2 end] /]
            }
        }
        gzip { serveFile $sock /[join [lrange $parts 1 end] /] {Content-Encoding gzip} }
        gzipthen {
            serveFile $sock /[join [lrange $parts 2 end] /] {Content-Encoding gzip} 1 {} \
                [lindex $parts 1]
        }
        delay {
            after [expr {int([lindex $parts 1] * 1000)}] \
                [list serveLater $sock /[join [lrange $parts 2 end] /]]
        }
        echo {
            set body "$method $target\n"
            dict for {k v} $headers { append body "$k: $v\n" }
            reply $sock 200 {Content-Type text/plain} $body
        }
        drop { close $sock }
        encoding {
            serveFile $sock /[join [lrange $parts 2 end] /] \
                [list Content-Encoding [lindex $parts 1]] 0
        }
        charset {
            serveFile $sock /[join [lrange $parts 2 end] /] {} 1 \
                "; charset=[lindex $parts 1]"
        }
        endless {
            streamReply $sock [head 200 {Content-Type text/plain}] endlessText
        }
        gzipbomb {
            global membersLeft
            set membersLeft($sock) [lindex $parts 1]
            streamReply $sock [head 200 {Content-Type text/plain Content-Encoding gzip}] \
                [list bombMember $sock]
        }
        hugeattr {
            global attrLeft attrBytes
            set attrLeft($sock) start
            set attrBytes($sock) [lindex $parts 1]
            streamReply $sock [head 200 {Content-Type text/xml}] [list hugeAttribute $sock]
        }
        deepxml { reply $sock 200 {Content-Type text/xml} [deepVOTable [lindex $parts 1]] }
        nul {
            serveFile $sock /[join [lrange $parts 2 end] /] {} 1 {} {} [lindex $parts 1]
        }
        hugeheader {
            serveFile $sock /[join [lrange $parts 2 end] /] \
                [list X-Filler [string repeat x [lindex $parts 1]]]
        }
        redirect {
            reply $sock 302 [list Location /[join [lrange $parts 1 end] /] \
                Content-Type text/html] [htmlPage 302]
        }
        half {
            if {[readTyped $sock /[join [lrange $parts 1 end] /] body type]} {
                halfChunked $sock $type $body
            }
        }
        length {
            if {[readTyped $sock /[join [lrange $parts 2 end] /] body type]} {
                sendAndClose $sock [head 200 [list Content-Type $type \
                    Content-Length [lindex $parts 1]]]$body
            }
        }
        trickle {
            if {[readTyped $sock /[join [lrange $parts 1 end] /] body type]} {
                trickle $sock $type $body
            }
        }
        binary {
            global typeOverride
            set type application/octet-stream
            if {[info exists typeOverride]} { set type [contentType {}] }
            set headers [expr {$type eq "" ? {} : [list Content-Type $type]}]
            reply $sock 200 $headers [binaryBytes [lindex $parts 1]]
        }
        loop {
            reply $sock 302 [list Location /loop/[expr {[lindex $parts 1] + 1}] \
                Content-Type text/html] [htmlPage 302]
        }
        norealm {
            if {![hasCredentials $headers]} {
                reply $sock 401 {Content-Type text/html WWW-Authenticate Basic} [htmlPage 401]
            } else {
                serveFile $sock /[join [lrange $parts 1 end] /]
            }
        }
        hang {
            if {[readTyped $sock /[join [lrange $parts 2 end] /] body type]} {
                hangingReply $sock [lindex $parts 1] $type $body
            }
        }
        type {
            global typeOverride
            set typeOverride [lindex $parts 1]/[lindex $parts 2]
            try {
                handle $sock $method /[join [lrange $parts 3 end] /] $headers
            } finally {
                unset typeOverride
            }
        }
        default { serveFile $sock $path }
    }
}

proc readRequest {sock} {
    global opt state
    if {[catch {gets $sock line} n] || $n < 0} {
        if {[eof $sock]} { catch {close $sock}; unset -nocomplain state($sock) }
        return
    }
    set line [string trimright $line "\r"]
    if {![info exists state($sock)]} {
        set state($sock) [list $line {}]
        return
    }
    if {$line ne ""} {
        lassign [lindex $state($sock) 0] method target
        set headers [lindex $state($sock) 1]
        set i [string first : $line]
        dict set headers [string tolower [string range $line 0 $i-1]] \
            [string trim [string range $line $i+1 end]]
        set state($sock) [list [lindex $state($sock) 0] $headers]
        return
    }
    lassign $state($sock) request headers
    unset state($sock)
    lassign $request method target
    if {$opt(-log) ne ""} {
        set log [open $opt(-log) a]
        puts $log "$method $target"
        close $log
    }
    fileevent $sock readable {}
    if {[catch {handle $sock $method $target $headers} msg]} {
        catch {reply $sock 500 {Content-Type text/plain} $msg}
    }
}

proc accept {sock addr port} {
    fconfigure $sock -translation {auto crlf} -blocking 0 -buffering full
    fileevent $sock readable [list readRequest $sock]
}

set server [socket -server accept -myaddr 127.0.0.1 $opt(-port)]
puts "port [lindex [fconfigure $server -sockname] 2]"
flush stdout
# Stop when the parent closes our standard input.
fileevent stdin readable {if {[eof stdin] || [gets stdin] eq "quit"} { exit 0 }}
vwait forever
