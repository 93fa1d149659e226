; The tests' irrigation rules: the block's tension limit (threspt) chooses the conclusion, so that every
; advice the program draws from the conclusion file can be reached; the conclusion file also notes the
; facts the rules were given.
(deffunction write-conclusion (?code ?limit ?use ?frost ?limited ?sandy ?stage ?dry ?instr ?tens ?gb)
   (open "irrconcl.ini" conclusion "w")
   (printout conclusion "[Irrigation]" crlf "irrec=" ?code crlf)
   (if (neq ?limit nil) then (printout conclusion "[Threshold]" crlf "Limit=" ?limit crlf))
   (printout conclusion "[Facts]" crlf "use=" ?use crlf "frost=" ?frost crlf "waterlimited=" ?limited crlf "sandy=" ?sandy crlf
             "stageno=" ?stage crlf "drysurf=" ?dry crlf "instr=" ?instr crlf "tens=" ?tens crlf "gb=" ?gb crlf)
   (close conclusion))
(defrule wait-for-the-limit
   (threspt ?t&:(> ?t 3)&~30)
   (use ?u) (frost ?f) (waterlimited ?w) (sandy ?s) (stageno ?n) (drysurf ?d) (instr ?i) (tens ?x) (gb ?g)
   =>
   (write-conclusion thres ?t ?u ?f ?w ?s ?n ?d ?i ?x ?g))
(defrule wait-for-thirty-or-a-dry-surface
   (threspt 30)
   (use ?u) (frost ?f) (waterlimited ?w) (sandy ?s) (stageno ?n) (drysurf ?d) (instr ?i) (tens ?x) (gb ?g)
   =>
   (write-conclusion rec30sd nil ?u ?f ?w ?s ?n ?d ?i ?x ?g))
(defrule irrigate-now
   (threspt 1)
   (use ?u) (frost ?f) (waterlimited ?w) (sandy ?s) (stageno ?n) (drysurf ?d) (instr ?i) (tens ?x) (gb ?g)
   =>
   (write-conclusion RECIRR nil ?u ?f ?w ?s ?n ?d ?i ?x ?g))
; A limit of 2 fires a rule that writes nothing; a limit of 3 (or 0) fires none.
(defrule conclude-nothing
   (threspt 2)
   =>
   (assert (concluded nothing)))
