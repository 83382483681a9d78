# Cat package index for an installed package.
package ifneeded Cat 4.0 [list apply {{dir} {
    if {![info exists ::env(CAT_LIBRARY)] && (![info exists ::cat_library] || $::cat_library eq "")} {
        set ::cat_library [file join $dir library]
    }
    load [file join $dir libcat[info sharedlibextension]] Cat
}} $dir]
