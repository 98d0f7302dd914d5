"""The real runtime and routed shell in the window, with the test hall of e2e_program.cpp."""
import time
import unittest

from webdriver import ProgramTest, wait_for


class ProgramWithTestHallTest(ProgramTest):
    def test_start_replaces_the_root_with_the_hall_and_leaves_no_way_back_to_it(self):
        s = self.session
        s.wait_find("#hall")
        self.assertEqual(s.title(), "Brimo Vorla 1.0.57")
        self.assertEqual(s.text_of("#historique"), "/hall")
        s.click(s.find("#retour"))
        time.sleep(0.2)
        self.assertEqual(s.text(s.wait_find("#historique")), "/hall", "going back leaves the hall in place")
        self.save_screenshot("program-hall")

    def test_typing_through_the_runtime_loses_nothing_and_raw_markup_cannot_script(self):
        s = self.session
        field = s.wait_find("#champ")
        mark = s.wait_find("#brut #marque")
        s.click(field)
        typed = "Vingt-trois élèves, 4 × 5 = 20"
        s.type(field, typed)
        # Keys less than a millisecond apart, each its own task: renders come back in between.
        quick = " et encore quelques mots"
        s.script("const f = document.getElementById('champ'); const text = arguments[0]; let i = 0;"
                 "const channel = new MessageChannel();"
                 "channel.port1.onmessage = () => {"
                 "  const until = performance.now() + 0.7; while (performance.now() < until) {}"
                 "  f.value += text[i++]; f.dispatchEvent(new Event('input', {bubbles: true}));"
                 "  if (i < text.length) channel.port2.postMessage(0);"
                 "};"
                 "channel.port2.postMessage(0);", quick)
        wait_for(lambda: s.property(field, "value") == typed + quick, what="the quick keys")
        wait_for(lambda: s.text_of("#echo") == typed + quick, what="the runtime's echo")
        wait_for(lambda: s.script("return document.getElementById('piege').complete"), what="the broken image")
        time.sleep(0.2)
        self.assertIsNone(s.script("return document.body.getAttribute('data-ran')"))
        self.assertEqual(s.text(mark), "insert", "renders left the raw insert alone")


if __name__ == "__main__":
    unittest.main()
