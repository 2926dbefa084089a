<?xml version="1.0" encoding="utf-8"?>
<!--
  The console's report page: the results table (root result-list or results-list) or the testing
  protocol of one result (root test-report), as HTML in the console's viewer. Every result drawn into
  the table sends the message "progress-inc", which moves the viewer's progress bar by one step.
  Relative picture and style references resolve against this sheet's folder, or, for the pictures of
  questions, against the test's folder that the console puts in front of them.
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:include href="report-common.xsl"/>
  <xsl:output method="html" encoding="utf-8" indent="no"/>

  <!-- Characters that could end a CSS value or the style element, dropped from font names. -->
  <xsl:variable name="css-unsafe">"'&lt;&gt;{};\</xsl:variable>

  <xsl:template name="font-css">
    <xsl:param name="selector"/>
    <xsl:param name="name"/>
    <xsl:param name="size"/>
    <xsl:param name="weight"/>
    <xsl:param name="style"/>
    <xsl:param name="decoration"/>
    <xsl:value-of select="concat($selector, ' { font-family: &quot;', translate($name, $css-unsafe, ''), '&quot;, sans-serif;')"/>
    <xsl:if test="number($size) &gt; 0">
      <xsl:value-of select="concat(' font-size: ', number($size), 'pt;')"/>
    </xsl:if>
    <xsl:value-of select="concat(' font-weight: ', translate($weight, $css-unsafe, ''),
                                 '; font-style: ', translate($style, $css-unsafe, ''),
                                 '; text-decoration: ', translate($decoration, $css-unsafe, ''), '; }&#10;')"/>
  </xsl:template>

  <xsl:template name="head">
    <xsl:param name="title"/>
    <xsl:param name="css"/>
    <head>
      <meta http-equiv="Content-Type" content="text/html; charset=utf-8"/>
      <title><xsl:value-of select="$title"/></title>
      <style type="text/css">
        <xsl:text>body { margin: 12px; color: #000; background: #fff; }&#10;</xsl:text>
        <xsl:text>table { border-collapse: collapse; }&#10;</xsl:text>
        <xsl:text>table.grid { width: 100%; }&#10;</xsl:text>
        <xsl:text>table.grid th, table.grid td { border: 1px solid #808080; padding: 2px 4px; vertical-align: top; text-align: left; }&#10;</xsl:text>
        <xsl:text>table.grid th { background: #e0e0e0; }&#10;</xsl:text>
        <xsl:text>table.info th, table.info td { padding: 0 8px 0 0; text-align: left; vertical-align: top; }&#10;</xsl:text>
        <xsl:text>.question { margin: 10px 0 14px 0; }&#10;</xsl:text>
        <xsl:text>.question img { max-width: 100%; }&#10;</xsl:text>
        <xsl:text>.answers { margin-top: 6px; }&#10;</xsl:text>
        <xsl:text>@media print { .question { page-break-inside: avoid; } }&#10;</xsl:text>
        <xsl:value-of select="$css"/>
      </style>
    </head>
  </xsl:template>

  <!-- Results table -->

  <xsl:template match="/result-list | /results-list">
    <xsl:variable name="css">
      <xsl:call-template name="font-css">
        <xsl:with-param name="selector" select="'h1.title'"/>
        <xsl:with-param name="name" select="$title_font_name"/>
        <xsl:with-param name="size" select="$title_font_size"/>
        <xsl:with-param name="weight" select="$title_font_weight"/>
        <xsl:with-param name="style" select="$title_font_style"/>
        <xsl:with-param name="decoration" select="$title_font_decoration"/>
      </xsl:call-template>
      <xsl:call-template name="font-css">
        <xsl:with-param name="selector" select="'table.results th'"/>
        <xsl:with-param name="name" select="$tabhead_font_name"/>
        <xsl:with-param name="size" select="$tabhead_font_size"/>
        <xsl:with-param name="weight" select="$tabhead_font_weight"/>
        <xsl:with-param name="style" select="$tabhead_font_style"/>
        <xsl:with-param name="decoration" select="$tabhead_font_decoration"/>
      </xsl:call-template>
      <xsl:call-template name="font-css">
        <xsl:with-param name="selector" select="'body, table.results td'"/>
        <xsl:with-param name="name" select="$tabtext_font_name"/>
        <xsl:with-param name="size" select="$tabtext_font_size"/>
        <xsl:with-param name="weight" select="$tabtext_font_weight"/>
        <xsl:with-param name="style" select="$tabtext_font_style"/>
        <xsl:with-param name="decoration" select="$tabtext_font_decoration"/>
      </xsl:call-template>
    </xsl:variable>
    <html>
      <xsl:call-template name="head">
        <xsl:with-param name="title" select="$restitle"/>
        <xsl:with-param name="css" select="$css"/>
      </xsl:call-template>
      <body class="results-table">
        <h1 class="title"><xsl:value-of select="$restitle"/></h1>
        <table class="grid results">
          <thead><tr><xsl:call-template name="result-cells"/></tr></thead>
          <tbody><xsl:apply-templates select="result"/></tbody>
        </table>
        <xsl:if test="not(result)"><p class="empty">Нет результатов</p></xsl:if>
      </body>
    </html>
  </xsl:template>

  <!-- A row spelled out cell by cell in the order of `result-cells`: a template call per cell was most
       of the time a table of a hundred thousand results took. -->
  <xsl:template match="result">
    <xsl:message>progress-inc</xsl:message>
    <xsl:variable name="s" select="summary"/>
    <tr>
      <xsl:if test="$res-begin-date = '1'">
        <td class="date"><xsl:apply-templates select="$s/begin" mode="date-time"/></td>
      </xsl:if>
      <xsl:if test="$res-user = '1'">
        <td class="user"><xsl:apply-templates select="user" mode="full-name"/></td>
      </xsl:if>
      <xsl:if test="$res-groop = '1'"><td class="groop"><xsl:value-of select="user/groop-name"/></td></xsl:if>
      <xsl:if test="$res-test = '1'"><td class="test"><xsl:value-of select="test"/></td></xsl:if>
      <xsl:if test="$res-question-info = '1'">
        <td class="questions"><xsl:apply-templates select="$s/questions" mode="of"/></td>
      </xsl:if>
      <xsl:if test="$res-section-info = '1'">
        <td class="sections"><xsl:apply-templates select="$s/sections" mode="of"/></td>
      </xsl:if>
      <xsl:if test="$res-time-info = '1'">
        <td class="time"><xsl:apply-templates select="$s/test-time/pass" mode="duration"/></td>
      </xsl:if>
      <xsl:if test="$res-rating-info = '1'">
        <td class="rating"><xsl:apply-templates select="$s/rating" mode="rating"/></td>
      </xsl:if>
      <xsl:if test="$res-mark = '1'">
        <td class="mark">
          <xsl:choose>
            <xsl:when test="$mark-length &gt; 0"><xsl:value-of select="substring($s/mark, 1, $mark-length)"/></xsl:when>
            <xsl:otherwise><xsl:value-of select="$s/mark"/></xsl:otherwise>
          </xsl:choose>
        </td>
      </xsl:if>
    </tr>
  </xsl:template>

  <xsl:variable name="mark-length" select="number($marksymbols)"/>

  <xsl:template name="result-cell">
    <xsl:param name="key"/>
    <xsl:param name="caption"/>
    <xsl:param name="result"/>
    <xsl:choose>
      <xsl:when test="$result">
        <td class="{$key}">
          <xsl:call-template name="result-field">
            <xsl:with-param name="key" select="$key"/>
            <xsl:with-param name="result" select="$result"/>
          </xsl:call-template>
        </td>
      </xsl:when>
      <xsl:otherwise><th class="{$key}" scope="col"><xsl:value-of select="$caption"/></th></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- Testing protocol -->

  <xsl:template match="/test-report">
    <xsl:variable name="css">
      <xsl:call-template name="font-css">
        <xsl:with-param name="selector" select="'body'"/>
        <xsl:with-param name="name" select="$rp_base_font_name"/>
        <xsl:with-param name="size" select="$rp_base_font_size"/>
        <xsl:with-param name="weight" select="$rp_base_font_weight"/>
        <xsl:with-param name="style" select="$rp_base_font_style"/>
        <xsl:with-param name="decoration" select="$rp_base_font_decoration"/>
      </xsl:call-template>
      <xsl:call-template name="font-css">
        <xsl:with-param name="selector" select="'.info'"/>
        <xsl:with-param name="name" select="$rp_info_font_name"/>
        <xsl:with-param name="size" select="$rp_info_font_size"/>
        <xsl:with-param name="weight" select="$rp_info_font_weight"/>
        <xsl:with-param name="style" select="$rp_info_font_style"/>
        <xsl:with-param name="decoration" select="$rp_info_font_decoration"/>
      </xsl:call-template>
      <xsl:call-template name="font-css">
        <xsl:with-param name="selector" select="'h2.part-title'"/>
        <xsl:with-param name="name" select="$rp_parttitle_font_name"/>
        <xsl:with-param name="size" select="$rp_parttitle_font_size"/>
        <xsl:with-param name="weight" select="$rp_parttitle_font_weight"/>
        <xsl:with-param name="style" select="$rp_parttitle_font_style"/>
        <xsl:with-param name="decoration" select="$rp_parttitle_font_decoration"/>
      </xsl:call-template>
      <xsl:call-template name="font-css">
        <xsl:with-param name="selector" select="'h3.quest-title'"/>
        <xsl:with-param name="name" select="$rp_questtitle_font_name"/>
        <xsl:with-param name="size" select="$rp_questtitle_font_size"/>
        <xsl:with-param name="weight" select="$rp_questtitle_font_weight"/>
        <xsl:with-param name="style" select="$rp_questtitle_font_style"/>
        <xsl:with-param name="decoration" select="$rp_questtitle_font_decoration"/>
      </xsl:call-template>
      <xsl:call-template name="font-css">
        <xsl:with-param name="selector" select="'h1.title'"/>
        <xsl:with-param name="name" select="$rp_title_font_name"/>
        <xsl:with-param name="size" select="$rp_title_font_size"/>
        <xsl:with-param name="weight" select="$rp_title_font_weight"/>
        <xsl:with-param name="style" select="$rp_title_font_style"/>
        <xsl:with-param name="decoration" select="$rp_title_font_decoration"/>
      </xsl:call-template>
      <xsl:call-template name="font-css">
        <xsl:with-param name="selector" select="'.right-title'"/>
        <xsl:with-param name="name" select="$rp_righttitle_font_name"/>
        <xsl:with-param name="size" select="$rp_righttitle_font_size"/>
        <xsl:with-param name="weight" select="$rp_righttitle_font_weight"/>
        <xsl:with-param name="style" select="$rp_righttitle_font_style"/>
        <xsl:with-param name="decoration" select="$rp_righttitle_font_decoration"/>
      </xsl:call-template>
      <xsl:call-template name="font-css">
        <xsl:with-param name="selector" select="'.right'"/>
        <xsl:with-param name="name" select="$rp_right_font_name"/>
        <xsl:with-param name="size" select="$rp_right_font_size"/>
        <xsl:with-param name="weight" select="$rp_right_font_weight"/>
        <xsl:with-param name="style" select="$rp_right_font_style"/>
        <xsl:with-param name="decoration" select="$rp_right_font_decoration"/>
      </xsl:call-template>
      <xsl:call-template name="font-css">
        <xsl:with-param name="selector" select="'.usansw-title'"/>
        <xsl:with-param name="name" select="$rp_usanswtitle_font_name"/>
        <xsl:with-param name="size" select="$rp_usanswtitle_font_size"/>
        <xsl:with-param name="weight" select="$rp_usanswtitle_font_weight"/>
        <xsl:with-param name="style" select="$rp_usanswtitle_font_style"/>
        <xsl:with-param name="decoration" select="$rp_usanswtitle_font_decoration"/>
      </xsl:call-template>
      <xsl:call-template name="font-css">
        <xsl:with-param name="selector" select="'.usansw'"/>
        <xsl:with-param name="name" select="$rp_usansw_font_name"/>
        <xsl:with-param name="size" select="$rp_usansw_font_size"/>
        <xsl:with-param name="weight" select="$rp_usansw_font_weight"/>
        <xsl:with-param name="style" select="$rp_usansw_font_style"/>
        <xsl:with-param name="decoration" select="$rp_usansw_font_decoration"/>
      </xsl:call-template>
    </xsl:variable>
    <html>
      <xsl:call-template name="head">
        <xsl:with-param name="title" select="$reptitle"/>
        <xsl:with-param name="css" select="$css"/>
      </xsl:call-template>
      <body class="protocol">
        <h1 class="title"><xsl:value-of select="$reptitle"/></h1>
        <table class="info"><xsl:apply-templates select="." mode="info-lines"/></table>
        <xsl:apply-templates select="section-out | question-out"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template name="info-line">
    <xsl:param name="caption"/>
    <xsl:param name="text"/>
    <tr><th scope="row"><xsl:value-of select="concat($caption, ':')"/></th><td><xsl:value-of select="$text"/></td></tr>
  </xsl:template>

  <xsl:template match="section-out">
    <div class="part">
      <h2 class="part-title"><xsl:apply-templates select="." mode="title"/></h2>
      <table class="info"><xsl:apply-templates select="." mode="info-lines"/></table>
      <xsl:apply-templates select="question-out"/>
    </div>
  </xsl:template>

  <xsl:template match="question-out">
    <div class="question">
      <h3 class="quest-title">
        <xsl:value-of select="concat('Вопрос ', @number)"/>
        <xsl:apply-templates select="." mode="marker"/>
      </h3>
      <xsl:apply-templates select="custom-out | free-out"/>
    </div>
  </xsl:template>

  <xsl:template match="custom-out">
    <xsl:apply-templates select="q-text | answ-box"/>
  </xsl:template>

  <xsl:template match="q-text">
    <div class="q-text"><xsl:apply-templates mode="html"/></div>
  </xsl:template>

  <xsl:template match="answ-box">
    <table class="grid answers">
      <thead>
        <tr>
          <th scope="col">Ответ</th>
          <xsl:if test="$rep-user-answer = '1'"><th scope="col" class="usansw-title">Ответ пользователя</th></xsl:if>
          <xsl:if test="$rep-right-answer = '1'"><th scope="col" class="right-title">Правильный ответ</th></xsl:if>
        </tr>
      </thead>
      <tbody><xsl:apply-templates select="item"/></tbody>
    </table>
  </xsl:template>

  <xsl:template match="item">
    <tr>
      <td class="answer">
        <xsl:apply-templates select="answ-text" mode="html"/>
        <xsl:if test="not(answ-text)"><xsl:value-of select="concat('Вариант ', answ-output/@number)"/></xsl:if>
      </td>
      <xsl:if test="$rep-user-answer = '1'">
        <td class="usansw"><xsl:apply-templates select="answ-output" mode="given"/></td>
      </xsl:if>
      <xsl:if test="$rep-right-answer = '1'">
        <td class="right"><xsl:apply-templates select="answ-output" mode="right"/></td>
      </xsl:if>
    </tr>
  </xsl:template>

  <xsl:template match="answ-text" mode="html">
    <xsl:apply-templates mode="html"/>
  </xsl:template>

  <xsl:template match="free-out">
    <div class="q-text free"><xsl:apply-templates mode="html"/></div>
  </xsl:template>

  <!-- The author's HTML as far as a protocol shows it: text, tables, pictures and formatting, with
       the attributes that format them. Forms and their fields and buttons, scripts, frames, embedded
       objects and what acts on the page itself (meta, base, link, style, title) are left out with
       what they hold; any other element, a link included, gives way to what it holds. Names count
       whatever their letter case: an HTML browser reads <SCRIPT> as a script too. -->
  <xsl:variable name="upper-case" select="'ABCDEFGHIJKLMNOPQRSTUVWXYZ'"/>
  <xsl:variable name="lower-case" select="'abcdefghijklmnopqrstuvwxyz'"/>
  <xsl:variable name="html-shown"
      select="'|p|div|span|br|hr|b|i|u|s|strike|em|strong|sub|sup|small|big|font|center|blockquote|pre|code|tt|kbd|samp|var|cite|q|abbr|acronym|address|dfn|del|ins|nobr|wbr|h1|h2|h3|h4|h5|h6|ul|ol|li|dl|dt|dd|table|caption|thead|tbody|tfoot|tr|th|td|col|colgroup|img|'"/>
  <xsl:variable name="html-left-out"
      select="'|script|noscript|template|style|link|meta|base|title|head|iframe|frame|frameset|noframes|object|embed|applet|param|form|input|button|select|option|optgroup|textarea|datalist|output|keygen|label|svg|math|audio|video|source|track|canvas|map|area|dialog|'"/>
  <xsl:variable name="html-attributes"
      select="'|align|valign|width|height|border|cellpadding|cellspacing|colspan|rowspan|span|nowrap|color|bgcolor|face|size|style|class|id|dir|lang|title|alt|src|start|type|value|scope|headers|abbr|summary|clear|noshade|hspace|vspace|frame|rules|'"/>

  <xsl:template match="*" mode="html">
    <xsl:variable name="name" select="translate(local-name(), $upper-case, $lower-case)"/>
    <xsl:choose>
      <xsl:when test="contains($html-shown, concat('|', $name, '|'))">
        <xsl:element name="{$name}">
          <xsl:copy-of select="@*[contains($html-attributes,
                                           concat('|', translate(local-name(), $upper-case, $lower-case), '|'))]"/>
          <xsl:apply-templates mode="html"/>
        </xsl:element>
      </xsl:when>
      <xsl:when test="contains($html-left-out, concat('|', $name, '|'))"/>
      <xsl:otherwise><xsl:apply-templates mode="html"/></xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <!-- An answer standing inside the question's text. -->
  <xsl:template match="answ-output" mode="html">
    <xsl:if test="$rep-user-answer = '1'">
      <span class="usansw">
        <xsl:text>[</xsl:text>
        <xsl:apply-templates select="." mode="given"/>
        <xsl:if test="(@type = 'single' or @type = 'check') and normalize-space(.) != '1'">не выбран</xsl:if>
        <xsl:text>]</xsl:text>
      </span>
    </xsl:if>
    <xsl:if test="$rep-right-answer = '1' and @right and not((@type = 'single' or @type = 'check') and @right != '1')">
      <xsl:text> </xsl:text>
      <span class="right">
        <xsl:text>(</xsl:text>
        <xsl:apply-templates select="." mode="right"/>
        <xsl:text>)</xsl:text>
      </span>
    </xsl:if>
  </xsl:template>

</xsl:stylesheet>
